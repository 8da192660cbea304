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

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// How an order's note names one of our values under its mark ("颜色:红"): Same for our very value,
// whole; Other where the mark names only other values; Unknown where it is missing, or names ours
// written otherwise ("颜色: 红", "xl" for "XL") or as a server may have stored it.
OrderMatch valueNamed(std::string_view note, std::string_view mark, const std::string& ours) {
  if (namesWhole(note, mark, ours)) return OrderMatch::Same;
  std::string stored = storedForm(note), value = storedForm(ours);
  if (value.empty()) return OrderMatch::Unknown;
  bool another = false;
  for (size_t at = stored.find(mark); at != std::string::npos; at = stored.find(mark, at + mark.size())) {
    std::string_view named = std::string_view(stored).substr(at + mark.size());
    std::string_view word = named.substr(0, named.find(' '));
    if (beginsWith(named, value) || word.empty() || lowered(word) == lowered(value) ||
        value.starts_with(std::string(word) + ' '))
      return OrderMatch::Unknown;
    another = true;
  }
  return another ? OrderMatch::Other : OrderMatch::Unknown;
}

std::string digitsOf(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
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

// The contact of an order without goods lines against ours: the same, another kind of order (another
// mobile; an address where ours has none), or worded otherwise. A mobile or address the server leaves
// out tells nothing.
OrderMatch contactMatch(const std::optional<OrderContact>& theirs, const std::optional<OrderContact>& ours) {
  if (!theirs || !ours) return OrderMatch::Unknown;
  if (*theirs == *ours) return OrderMatch::Same;
  std::string theirMobile = digitsOf(theirs->mobile), ourMobile = digitsOf(ours->mobile);
  if (!theirMobile.empty() && !ourMobile.empty() && theirMobile != ourMobile) return OrderMatch::Other;
  if (!storedForm(theirs->address).empty() && storedForm(ours->address).empty()) return OrderMatch::Other;
  return OrderMatch::Unknown;
}

OrderMatch matchWithoutLines(const ReadOrder& order, std::optional<int> listedCount, const OrderRecord& wanted) {
  // Goods lines where we have none: an order of goods.
  if (!order.lines.empty()) return OrderMatch::Other;
  if (listedCount && wanted.count && *listedCount != *wanted.count) return OrderMatch::Other;
  OrderMatch kind = contactMatch(order.contact, wanted.contact);
  if (kind == OrderMatch::Other) return OrderMatch::Other;
  bool sameTotal = wanted.total && order.total == *wanted.total;
  // Another note only where one is told and it still differs from ours as a server may store ours.
  if (!sameTotal && order.note && storedForm(*order.note) != storedForm(wanted.note)) return OrderMatch::Other;
  bool sameNote = order.note == wanted.note;
  bool sameCount = listedCount && wanted.count && *listedCount == *wanted.count;
  return sameNote && sameTotal && sameCount && kind == OrderMatch::Same ? OrderMatch::Same : OrderMatch::Unknown;
}

OrderMatch matchWithLines(const ReadOrder& order, const OrderRecord& wanted) {
  std::map<std::string, std::vector<int>> theirs;
  for (const auto& line : order.lines) theirs[line.goods].push_back(line.count);
  std::map<std::string, std::int64_t> ours;
  for (const auto& line : wanted.lines) ours[line.goods] += line.count;
  bool more = false;
  for (const auto& [goods, count] : ours) {
    auto found = theirs.find(goods);
    if (found == theirs.end()) return OrderMatch::Other;
    std::int64_t sum = 0;
    for (int c : found->second) sum += c;
    if (sum == count) continue;
    // Our count among lines of the same goods the server added: maybe ours and more; otherwise our
    // goods in another count.
    if (sum > count && found->second.size() > 1 && someAddUpTo(found->second, count)) {
      more = true;
    } else {
      return OrderMatch::Other;
    }
  }
  for (const auto& [goods, counts] : theirs)
    if (!ours.count(goods)) more = true;
  // Our goods in another colour or size is another purchase, whatever else the order holds.
  bool named = true;
  const std::string note = order.note.value_or("");
  for (const auto& line : wanted.lines) {
    for (const auto& [mark, value] : {std::pair{kColourMark, &line.colour}, std::pair{kSizeMark, &line.size}}) {
      if (value->empty()) continue;
      OrderMatch match = valueNamed(note, mark, *value);
      if (match == OrderMatch::Other) return OrderMatch::Other;
      named = named && match == OrderMatch::Same;
    }
  }
  if (more || !named) return OrderMatch::Unknown;
  // Our very lines, at another total (a price changed, postage, a discount): maybe ours.
  if (!wanted.total || order.total != *wanted.total) return OrderMatch::Unknown;
  return OrderMatch::Same;
}

}  // namespace

std::optional<int> countOfText(std::string_view text) {
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoi(std::string(text));
}

std::optional<std::vector<ListedOrder>> listedOrdersOf(const nlohmann::json& reply, bool noListIsNone) {
  if (!isYes(reply)) return std::nullopt;
  std::vector<ListedOrder> orders;
  auto list = reply.find("orders");
  if (list == reply.end() || list->is_null()) {
    if (noListIsNone) return orders;
    return std::nullopt;
  }
  if (!list->is_array()) return std::nullopt;
  for (const auto& entry : *list) {
    if (!entry.is_object()) return std::nullopt;
    auto id = idOf(entry.value("id", nlohmann::json()));
    if (!id) return std::nullopt;
    orders.push_back({*id, countOf(entry.value("num", nlohmann::json())), timeOf(entry.value("ordertime", nlohmann::json()))});
  }
  return orders;
}

bool isListEnd(const nlohmann::json& reply) {
  return reply.is_object() && reply.value("status", nlohmann::json()) == "n";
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
  auto total = base::amountCentsOf(reply.value("total_price", nlohmann::json()));
  if (!total) return std::nullopt;
  ReadOrder order;
  order.total = *total;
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
  return rowOf(wanted.road).listsGoods ? matchWithLines(order, wanted) : matchWithoutLines(order, listedCount, wanted);
}

}  // namespace shop
