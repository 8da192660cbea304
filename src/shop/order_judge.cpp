#include "shop/order_judge.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace shop {

namespace {

bool isYes(const nlohmann::json& reply) { return reply.is_object() && reply.value("status", nlohmann::json()) == "y"; }

// An id as the servers write it: a text that is not empty, or a whole number.
std::optional<std::string> idOf(const nlohmann::json& value) {
  if (value.is_string() && !value.get<std::string>().empty()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  return std::nullopt;
}

// A count as the servers write it: a whole number from 0, or a text of its digits.
std::optional<int> countOf(const nlohmann::json& value) {
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 999999999)
    return static_cast<int>(value.get<std::int64_t>());
  if (!value.is_string()) return std::nullopt;
  return countOfText(value.get_ref<const std::string&>());
}

// "yyyy-MM-dd HH:mm:ss", which compares as text as it compares as time.
std::optional<std::string> timeOf(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  static constexpr std::string_view kShape = "0000-00-00 00:00:00";
  if (text.size() != kShape.size()) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  return text;
}

std::string textOf(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

// One character of a UTF-8 text: its code point and length; a byte that starts none is one invalid
// character.
struct Character {
  char32_t code = 0;
  size_t length = 1;
  bool valid = false;
};
Character characterAt(std::string_view text, size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  size_t length = lead < 0x80 ? 1 : lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return {};
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return {};
    code = code << 6 | (next & 0x3F);
  }
  return {code, length, true};
}

void appendCharacter(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The character an HTML escape ("amp", "#39", "#x27") stands for.
std::optional<char32_t> escaped(std::string_view name) {
  static const std::pair<std::string_view, char32_t> kNamed[] = {
      {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", 0xA0}};
  for (const auto& [named, code] : kNamed)
    if (name == named) return code;
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  bool hex = name[1] == 'x' || name[1] == 'X';
  std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  char32_t code = 0;
  for (char c : digits) {
    char lower = static_cast<char>(c | 0x20);
    int digit = c >= '0' && c <= '9' ? c - '0' : hex && lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return code;
}

// The text with its HTML escapes undone, also where a server escaped it more than once.
std::string unescaped(std::string text) {
  for (int round = 0; round < 3; ++round) {
    std::string out;
    bool changed = false;
    for (size_t i = 0; i < text.size();) {
      size_t end = text[i] == '&' ? text.find(';', i) : std::string::npos;
      auto code = end != std::string::npos && end - i <= 9 ? escaped(std::string_view(text).substr(i + 1, end - i - 1))
                                                           : std::nullopt;
      if (!code) {
        out += text[i++];
        continue;
      }
      appendCharacter(out, *code);
      i = end + 1;
      changed = true;
    }
    text = std::move(out);
    if (!changed) break;
  }
  return text;
}

bool isSpace(char32_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r') || c == 0xA0 || c == 0x3000;
}

// Characters a server's store may drop: those past the basic plane (emoji) and what joins or dresses
// them, the symbols that phones draw as emoji, and controls.
bool mayBeDropped(char32_t c) {
  return c > 0xFFFF || c < 0x20 || c == 0x7F || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x200B && c <= 0x200D) ||
         c == 0x2060 || c == 0x20E3 || (c >= 0x2600 && c <= 0x27BF);
}

// A text in the form a server may store it in: HTML escapes undone, the characters it may drop
// dropped, spaces at the ends gone and each run of them one space.
std::string storedForm(std::string_view text) {
  std::string plain = unescaped(std::string(text)), out;
  bool space = false;
  for (size_t i = 0; i < plain.size();) {
    Character c = characterAt(plain, i);
    std::string_view bytes = std::string_view(plain).substr(i, c.length);
    i += c.length;
    if (c.valid && isSpace(c.code)) {
      space = !out.empty();
      continue;
    }
    if (!c.valid || mayBeDropped(c.code)) continue;
    if (space) out += ' ';
    space = false;
    out += bytes;
  }
  return out;
}

bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whether `text` begins with `value` whole: followed by its end or a space.
bool beginsWith(std::string_view text, std::string_view value) {
  return text.starts_with(value) && (text.size() == value.size() || isAsciiSpace(text[value.size()]));
}

// Whether `text` names `value` whole after `mark`.
bool namesWhole(std::string_view text, std::string_view mark, std::string_view value) {
  for (size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at + 1))
    if (beginsWith(text.substr(at + mark.size()), value)) return true;
  return false;
}

// A text of the stored form as it compares however a server spaces or cases it: without spaces, ASCII
// letters lowered.
std::string compact(std::string_view stored) {
  std::string out;
  for (char c : stored)
    if (c != ' ') out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

// How an order's note names one of our values under its mark ("颜色:红"): Same for our very value,
// whole; Other where the mark names only values that are neither a beginning of ours nor begin with ours
// ("颜色:经典款" where ours is "新款"); Unknown where it is missing, or may name ours as a server wrote
// or stored it: spaced or cased otherwise ("颜色: 红", "xl" for "XL"), escaped, a joiner dropped, cut
// ("颜色:新" for "新款") or run on into what follows ("颜色:红色" for "红").
OrderMatch valueNamed(std::string_view note, std::string_view mark, const std::string& ours) {
  if (namesWhole(note, mark, ours)) return OrderMatch::Same;
  std::string stored = storedForm(note), value = compact(storedForm(ours));
  if (value.empty()) return OrderMatch::Unknown;
  bool another = false;
  for (size_t at = stored.find(mark); at != std::string::npos; at = stored.find(mark, at + mark.size())) {
    std::string_view named = std::string_view(stored).substr(at + mark.size());
    std::string word = compact(named.substr(0, named.find(' ')));
    if (word.empty() || value.starts_with(word) || compact(named).starts_with(value)) return OrderMatch::Unknown;
    another = true;
  }
  return another ? OrderMatch::Other : OrderMatch::Unknown;
}

// A mobile's digits with spaces and dashes put aside, and a leading country code: "+86", or "86" before
// the eleven digits of a mobile. nullopt for a text that is no such number (another country's code, one
// dialled with "00", brackets, an extension, nothing).
std::optional<std::string> mobileDigits(std::string_view text) {
  std::string digits;
  bool plus = false;
  for (size_t i = 0; i < text.size();) {
    Character c = characterAt(text, i);
    i += c.length;
    if (c.valid && (isSpace(c.code) || c.code == '-')) continue;
    if (c.code == '+' && digits.empty() && !plus) {
      plus = true;
      continue;
    }
    if (!c.valid || c.code < '0' || c.code > '9') return std::nullopt;
    digits += static_cast<char>(c.code);
  }
  if ((plus && !digits.starts_with("86")) || digits.starts_with("00")) return std::nullopt;
  if (plus || (digits.size() == 13 && digits.starts_with("86"))) digits.erase(0, 2);
  if (digits.empty()) return std::nullopt;
  return digits;
}

// Whether some of the counts add up to `wanted`: our lines among lines the server added of the same
// goods (a gift at no price). Past a few lines it is not worked out, and taken as possible.
bool someAddUpTo(const std::vector<int>& counts, std::int64_t wanted) {
  if (counts.size() > 16) return true;
  for (std::uint32_t mask = 1; mask < (1u << counts.size()); ++mask) {
    std::int64_t sum = 0;
    for (size_t i = 0; i < counts.size(); ++i)
      if (mask & (1u << i)) sum += counts[i];
    if (sum == wanted) return true;
  }
  return false;
}

// What the server tells of an order: its detail, and the count its entry of the order list gives.
struct Told {
  const ReadOrder& order;
  std::optional<int> listedCount;
};

// A field of the record against the order: Same, Other where they differ, Unknown where the server
// does not tell it (or we hold none) or it cannot be compared. Whether a difference proves another
// purchase is the table's to say.
using Compare = OrderMatch (*)(const Told& told, const OrderRecord& wanted);

template <class Line>
bool hasGoods(const std::vector<Line>& lines, const std::string& goods) {
  return std::any_of(lines.begin(), lines.end(), [&](const Line& line) { return line.goods == goods; });
}

// Goods lines on the roads that list them, none on the others; a delivery address on tickets, which
// have none, is a delivered order.
OrderMatch kindOf(const Told& told, const OrderRecord& wanted) {
  bool goods = rowOf(wanted.road).listsGoods;
  if (goods == told.order.lines.empty()) return OrderMatch::Other;
  const auto& theirs = told.order.contact;
  if (!goods && theirs && wanted.contact && !storedForm(theirs->address).empty() &&
      storedForm(wanted.contact->address).empty())
    return OrderMatch::Other;
  return OrderMatch::Same;
}

// Each of our goods among the order's lines. Goods of theirs that are not ours may be a gift the server
// added.
OrderMatch goodsOf(const Told& told, const OrderRecord& wanted) {
  for (const auto& line : wanted.lines)
    if (!hasGoods(told.order.lines, line.goods)) return OrderMatch::Other;
  for (const auto& line : told.order.lines)
    if (!hasGoods(wanted.lines, line.goods)) return OrderMatch::Unknown;
  return OrderMatch::Same;
}

// Each of our goods' count summed over its lines, or where the road lists no goods the count of its
// entry in the order list. Our count among more lines of the same goods may be ours and a gift.
OrderMatch countsOf(const Told& told, const OrderRecord& wanted) {
  if (!rowOf(wanted.road).listsGoods) {
    if (!told.listedCount || !wanted.count) return OrderMatch::Unknown;
    return *told.listedCount == *wanted.count ? OrderMatch::Same : OrderMatch::Other;
  }
  std::map<std::string, std::vector<int>> theirs;
  for (const auto& line : told.order.lines) theirs[line.goods].push_back(line.count);
  std::map<std::string, std::int64_t> ours;
  for (const auto& line : wanted.lines) ours[line.goods] += line.count;
  OrderMatch match = OrderMatch::Same;
  for (const auto& [goods, count] : ours) {
    auto found = theirs.find(goods);
    if (found == theirs.end()) continue;  // the goods' own row
    std::int64_t sum = 0;
    for (int c : found->second) sum += c;
    if (sum == count) continue;
    if (sum < count || found->second.size() == 1 || !someAddUpTo(found->second, count)) return OrderMatch::Other;
    match = OrderMatch::Unknown;
  }
  return match;
}

// The value of each of our lines' `value` as the order's note names it under `mark`.
OrderMatch valuesNamed(const Told& told, const OrderRecord& wanted, std::string_view mark,
                       std::string RecordLine::*value) {
  OrderMatch match = OrderMatch::Same;
  for (const auto& line : wanted.lines) {
    if ((line.*value).empty()) continue;
    OrderMatch named = told.order.note ? valueNamed(*told.order.note, mark, line.*value) : OrderMatch::Unknown;
    if (named == OrderMatch::Other) return OrderMatch::Other;
    if (named == OrderMatch::Unknown) match = OrderMatch::Unknown;
  }
  return match;
}
OrderMatch colourOf(const Told& told, const OrderRecord& wanted) {
  return valuesNamed(told, wanted, kColourMark, &RecordLine::colour);
}
OrderMatch sizeOf(const Told& told, const OrderRecord& wanted) {
  return valuesNamed(told, wanted, kSizeMark, &RecordLine::size);
}

OrderMatch totalOf(const Told& told, const OrderRecord& wanted) {
  if (!wanted.total) return OrderMatch::Unknown;
  return told.order.total == *wanted.total ? OrderMatch::Same : OrderMatch::Other;
}

OrderMatch noteOf(const Told& told, const OrderRecord& wanted) {
  if (!told.order.note) return OrderMatch::Unknown;
  return *told.order.note == wanted.note ? OrderMatch::Same : OrderMatch::Other;
}

OrderMatch contactText(const Told& told, const OrderRecord& wanted, std::string OrderContact::*field) {
  if (!told.order.contact || !wanted.contact) return OrderMatch::Unknown;
  return (*told.order.contact).*field == (*wanted.contact).*field ? OrderMatch::Same : OrderMatch::Other;
}
OrderMatch consigneeOf(const Told& told, const OrderRecord& wanted) {
  return contactText(told, wanted, &OrderContact::consignee);
}
OrderMatch addressOf(const Told& told, const OrderRecord& wanted) {
  return contactText(told, wanted, &OrderContact::address);
}

// The very text, or its digits compared: a mobile written with a country code or spaced otherwise is
// no other mobile.
OrderMatch mobileOf(const Told& told, const OrderRecord& wanted) {
  OrderMatch text = contactText(told, wanted, &OrderContact::mobile);
  if (text != OrderMatch::Other) return text;
  auto theirs = mobileDigits(told.order.contact->mobile), ours = mobileDigits(wanted.contact->mobile);
  return theirs && ours && *theirs != *ours ? OrderMatch::Other : OrderMatch::Unknown;
}

// What a field can prove: that the order is another purchase or the same, or only that it is the same
// (a difference leaves it unknown: a server words, cuts or reprices it its own way).
enum class Proves { AnotherOrSame, OnlySame };

struct JudgeRow {
  const char* field;
  Proves proves;
  Compare compare;
};

// The judge's rules, one row a field the server tells. An order is the member's only when every row
// finds it the same; another as soon as a row that can prove another finds a difference; otherwise
// unknown. Pick-up or courier, the delivery time and the method have no row: the detail tells none.
constexpr JudgeRow kJudgeRows[] = {
    {"kind of order", Proves::AnotherOrSame, kindOf},
    {"goods", Proves::AnotherOrSame, goodsOf},
    {"counts", Proves::AnotherOrSame, countsOf},
    {"colour", Proves::AnotherOrSame, colourOf},
    {"size", Proves::AnotherOrSame, sizeOf},
    {"mobile", Proves::AnotherOrSame, mobileOf},
    {"total", Proves::OnlySame, totalOf},
    {"note", Proves::OnlySame, noteOf},
    {"consignee", Proves::OnlySame, consigneeOf},
    {"address", Proves::OnlySame, addressOf},
};

}  // namespace

std::optional<int> countOfText(std::string_view text) {
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoi(std::string(text));
}

std::optional<std::vector<ListedOrder>> listedOrdersOf(const nlohmann::json& reply) {
  if (!isYes(reply)) return std::nullopt;
  auto list = reply.find("orders");
  if (list == reply.end() || !list->is_array()) return std::nullopt;
  std::vector<ListedOrder> orders;
  for (const auto& entry : *list) {
    if (!entry.is_object()) return std::nullopt;
    auto id = idOf(entry.value("id", nlohmann::json()));
    if (!id) return std::nullopt;
    orders.push_back({*id, countOf(entry.value("num", nlohmann::json())), timeOf(entry.value("ordertime", nlohmann::json()))});
  }
  return orders;
}

bool readsNewestFirst(const std::vector<ListedOrder>& read, const std::vector<std::string>& earlier) {
  bool metEarlier = false, anyNew = false, timesFall = false;
  std::optional<std::string> lastTime;
  for (const auto& order : read) {
    bool isEarlier = std::find(earlier.begin(), earlier.end(), order.id) != earlier.end();
    // A new order after an earlier one: the list is not newest first.
    if (metEarlier && !isEarlier) return false;
    metEarlier = metEarlier || isEarlier;
    anyNew = anyNew || !isEarlier;
    if (order.time) {
      if (lastTime && *order.time > *lastTime) return false;
      timesFall = timesFall || (lastTime && *order.time < *lastTime);
      lastTime = order.time;
    }
  }
  return anyNew || earlier.size() < size_t(kOrderPage) || timesFall;
}

PayStatus payStatusOf(const nlohmann::json& status) {
  if (status == "已付款") return PayStatus::Paid;
  if (status == "未付款") return PayStatus::Unpaid;
  return PayStatus::Unknown;
}

std::optional<ReadOrder> readOrderOf(const nlohmann::json& reply) {
  if (!isYes(reply)) return std::nullopt;
  auto lines = reply.find("orders");
  if (lines == reply.end() || !lines->is_array()) return std::nullopt;
  ReadOrder order;
  order.total = base::amountCentsOf(reply.value("total_price", nlohmann::json()));
  order.points = 0;
  for (const auto& line : *lines) {
    if (!line.is_object()) return std::nullopt;
    auto goods = idOf(line.value("product_id", nlohmann::json()));
    auto count = countOf(line.value("number", nlohmann::json()));
    if (!goods || !count || *count == 0) return std::nullopt;
    order.lines.push_back({*goods, *count});
    auto points = countOf(line.value("integral", nlohmann::json()));
    if (points && order.points) {
      *order.points += base::Cents(*points) * 100;
    } else {
      order.points.reset();
    }
  }
  auto note = reply.value("note", nlohmann::json());
  if (note.is_string()) {
    order.note = note.get<std::string>();
  } else if (!note.is_null()) {
    return std::nullopt;
  }
  order.status = payStatusOf(reply.value("pay_status", nlohmann::json()));
  auto contact = reply.value("dispatching", nlohmann::json());
  if (contact.is_object())
    order.contact = OrderContact{textOf(contact.value("consignee", nlohmann::json())),
                                 textOf(contact.value("mobile", nlohmann::json())),
                                 textOf(contact.value("address", nlohmann::json()))};
  return order;
}

OrderMatch matchOf(const ReadOrder& order, std::optional<int> listedCount, const OrderRecord& wanted) {
  const Told told{order, listedCount};
  bool same = true;
  for (const JudgeRow& row : kJudgeRows) {
    OrderMatch match = row.compare(told, wanted);
    if (match == OrderMatch::Other && row.proves == Proves::AnotherOrSame) return OrderMatch::Other;
    same = same && match == OrderMatch::Same;
  }
  return same ? OrderMatch::Same : OrderMatch::Unknown;
}

}  // namespace shop
