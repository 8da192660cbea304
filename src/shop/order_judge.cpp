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
// mobile; an address where ours has none, or none where ours has one), or worded otherwise.
OrderMatch contactMatch(const std::optional<OrderContact>& theirs, const std::optional<OrderContact>& ours) {
  if (!theirs || !ours) return OrderMatch::Unknown;
  if (*theirs == *ours) return OrderMatch::Same;
  if (digitsOf(theirs->mobile) != digitsOf(ours->mobile)) return OrderMatch::Other;
  if (theirs->address.empty() != ours->address.empty()) return OrderMatch::Other;
  return OrderMatch::Unknown;
}

OrderMatch matchWithoutLines(const ReadOrder& order, std::optional<int> listedCount, const OrderRecord& wanted) {
  // Goods lines where we have none: an order of goods.
  if (!order.lines.empty()) return OrderMatch::Other;
  if (listedCount && wanted.count && *listedCount != *wanted.count) return OrderMatch::Other;
  OrderMatch kind = contactMatch(order.contact, wanted.contact);
  if (kind == OrderMatch::Other) return OrderMatch::Other;
  bool sameNote = order.note == wanted.note;
  bool sameTotal = wanted.total && order.total == *wanted.total;
  if (!sameNote && !sameTotal) return OrderMatch::Other;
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
  if (more) return OrderMatch::Unknown;
  // Our very lines, at another total (a price changed, postage, a discount): maybe ours.
  if (!wanted.total || order.total != *wanted.total) return OrderMatch::Unknown;
  for (const auto& line : wanted.lines) {
    if (!line.colour.empty() && order.note.find(kColourMark + line.colour) == std::string::npos)
      return OrderMatch::Unknown;
    if (!line.size.empty() && order.note.find(kSizeMark + line.size) == std::string::npos) return OrderMatch::Unknown;
  }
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
  bool metEarlier = false;
  std::optional<std::string> lastTime;
  for (const auto& order : read) {
    bool isEarlier = std::find(earlier.begin(), earlier.end(), order.id) != earlier.end();
    // A new order after an earlier one: the list is not newest first.
    if (metEarlier && !isEarlier) return false;
    metEarlier = metEarlier || isEarlier;
    if (order.time) {
      if (lastTime && *order.time > *lastTime) return false;
      lastTime = order.time;
    }
  }
  return true;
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
  for (const auto& line : *lines) {
    if (!line.is_object()) return std::nullopt;
    auto goods = idOf(line.value("product_id", nlohmann::json()));
    auto count = countOf(line.value("number", nlohmann::json()));
    if (!goods || !count || *count == 0) return std::nullopt;
    order.lines.push_back({*goods, *count});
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
