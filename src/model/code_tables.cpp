/*
 * Maps platform codes to their Chinese names, reads and writes server date texts, and builds
 * server and image URLs. link joins a base and a path and escapes the result with
 * URLEncodedString. linkUrl supplies the API base, from the user default or else the setting, and
 * each image helper supplies the imageRoot setting plus its folder. Dates go through formatters in
 * the zone timeZoneWithChinaSimple returns, which is GMT, so server wall-clock texts are not
 * shifted.
 */
#include "model/code_tables.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/settings.h"
#include "model/foundation.h"

namespace AFDataDefine_Additions {

namespace {

// Built once on first use and shared by every timeValue call.
const base::DateFormatter& serverSeconds() {
  static const base::DateFormatter f("yyyy-MM-dd HH:mm:ss", QUTimeZoneCreation::timeZoneWithChinaSimple());
  return f;
}

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
bool hasPrefix(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

template <size_t N>
bool isOneOf(std::string_view id, const std::array<std::string_view, N>& ids) {
  // The comparison is exact, so "9620" or " 969" matches no entry.
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string link(const std::optional<std::string>& path, const std::string& base, std::string_view separator) {
  if (!path || path->empty()) return {};
  // A full URL ignores the base. URLEncodedString keeps ':', '/', '?', '%' and '#', so it escapes
  // mainly spaces and non-ASCII bytes, and an existing "%20" stays as it is.
  if (hasPrefix(*path, "http://") || hasPrefix(*path, "https://")) return aaAdditions::URLEncodedString(*path);
  std::string url;
  url.reserve(base.size() + separator.size() + path->size());
  url.append(base).append(separator).append(*path);
  return aaAdditions::URLEncodedString(url);
}

}  // namespace

std::string linkUrl(const std::optional<std::string>& path) {
  // Returns before the defaults are read, so an empty path never yields a bare base.
  if (!path || path->empty()) return {};
  auto base = NSUserDefaults_Additons::apiBaseURL();
  // The user default wins whenever it is set; the setting is read only while the default is nil.
  return link(path, base ? *base : base::Settings::shared().apiBaseURL(), "/");
}

std::string linkUrl(const std::optional<std::string>& path, const std::string& base) { return link(path, base, ""); }

std::string strWithOrderPayType(int code) {
  switch (code) {
    case 1: return "货到付款";
    case 2: return "微信支付";
    case 3: return "支付宝支付";
    default: return {};
  }
}

std::string strWithOrderPickUpStatus(int code) {
  switch (code) {
    case 1: return "快递送达";
    case 2: return "上门自提";
    default: return {};
  }
}

std::string strWithBespeakidType(std::string_view typeId) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"630", "精品推荐"}, {"700", "购物"},   {"673", "限时特惠"}, {"824", "秒杀"},     {"826", "土特产"},
      {"962", "美甲"},     {"963", "家政"},   {"964", "干洗"},     {"965", "代驾"},     {"966", "理疗"},
      {"969", "电影票"},   {"968", "儿童娱乐"}, {"960", "酒店"},   {"961", "休闲娱乐"}, {"972", "美食团购"},
      {"669", "积分商城"}, {"0", "特惠商家"},
  };
  // A linear search over seventeen ids. The cinema subtypes "956" and "957" have no entry and give
  // "".
  for (const auto& [id, name] : kNames)
    if (id == typeId) return std::string(name);
  return {};
}

bool bespeakidIsFuwuType(std::string_view typeId) {
  return isOneOf<5>(typeId, {"962", "963", "964", "965", "966"});
}

bool bespeakidIsMovieType(std::string_view typeId) { return isOneOf<3>(typeId, {"969", "956", "957"}); }

std::string strWithDate(base::Date date) {
  static const base::DateFormatter f("yyyy-MM-dd HH:mm", QUTimeZoneCreation::timeZoneWithChinaSimple());
  return f.format(date);
}

std::optional<base::Date> timeValue(std::string_view text) { return serverSeconds().parse(text); }

// On a device in Asia/Shanghai, now 1700000000 gains 28800 seconds, so its GMT reading, 2023-11-15
// 06:13, is the Shanghai wall clock.
base::Date currentCustomDate() {
  const base::Date now = base::now();
  return now + base::TimeZone::device().secondsFromGMT(now);
}

std::string strWithBegin() { return {}; }

}  // namespace AFDataDefine_Additions

namespace APIObject_Additions {

namespace {
std::string inFolder(const std::optional<std::string>& path, const char* folder) {
  if (!path || path->empty()) return {};
  return AFDataDefine_Additions::linkUrl(path, base::Settings::shared().imageRoot() + folder);
}
}  // namespace

std::string imageurl(const std::optional<std::string>& path) { return AFDataDefine_Additions::linkUrl(path); }
std::string goodsImageurl(const std::optional<std::string>& path) { return inFolder(path, "gift_imgs/"); }
std::string shopImageurl(const std::optional<std::string>& path) { return inFolder(path, "shop_imgs/"); }
std::string pttypeImageurl(const std::optional<std::string>& path) { return inFolder(path, "ptype_imgs/"); }
std::string productImageurl(const std::optional<std::string>& path) { return inFolder(path, "product_imgs/"); }
std::string appImageurl(const std::optional<std::string>& path) { return inFolder(path, "app_imgs/"); }
std::string memberImageurl(const std::optional<std::string>& path) { return inFolder(path, "member_header/"); }

}  // namespace APIObject_Additions
