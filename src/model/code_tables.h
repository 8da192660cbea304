#pragma once

// Names of the platform's codes, server date texts, and the URLs of server paths and images.

#include <optional>
#include <string>
#include <string_view>

#include "base/time.h"

namespace AFDataDefine_Additions {

// The URL text of a path on the API server: "" for a nil or empty path; a path that starts with
// "http://" or "https://" as it is; otherwise the API base URL (the user default "keyapiBaseURL", or
// the apiBaseURL setting while it is unset), "/" and the path. The base ends in "app/", so the result
// holds "app//", which the server accepts. Escaped with URLEncodedString.
std::string linkUrl(const std::optional<std::string>& path);
// The same on another base, joined without a separator (the folder bases end in "/").
std::string linkUrl(const std::optional<std::string>& path, const std::string& base);

// 1 "货到付款", 2 "微信支付", 3 "支付宝支付"; "" for any other code.
std::string strWithOrderPayType(int code);
// 1 "快递送达", 2 "上门自提"; "" for any other code.
std::string strWithOrderPickUpStatus(int code);
// The category name of a type id ("824" "秒杀", "0" "特惠商家"); "" for ids without a name.
std::string strWithBespeakidType(std::string_view typeId);
bool bespeakidIsFuwuType(std::string_view typeId);   // "962" to "966"
bool bespeakidIsMovieType(std::string_view typeId);  // "969", "956", "957"

// Server times are wall-clock texts without a zone, kept as if they were GMT.
// "yyyy-MM-dd HH:mm" of the date in GMT.
std::string strWithDate(base::Date date);
// The date of a "yyyy-MM-dd HH:mm:ss" text read in GMT; nullopt for a text of another form.
std::optional<base::Date> timeValue(std::string_view text);
// Now, shifted by the device zone's offset from GMT: its GMT reading is the local wall-clock time, so
// it compares with the dates above.
base::Date currentCustomDate();
// Always "".
std::string strWithBegin();

}  // namespace AFDataDefine_Additions

// Image URLs. `imageurl` takes paths relative to the API base; the others take paths inside one of the
// six image folders at the root of the main server (the imageRoot setting). "" for an empty path.
namespace APIObject_Additions {

std::string imageurl(const std::optional<std::string>& path);
std::string goodsImageurl(const std::optional<std::string>& path);    // "gift_imgs/"
std::string shopImageurl(const std::optional<std::string>& path);     // "shop_imgs/"
std::string pttypeImageurl(const std::optional<std::string>& path);   // "ptype_imgs/"
std::string productImageurl(const std::optional<std::string>& path);  // "product_imgs/"
std::string appImageurl(const std::optional<std::string>& path);      // "app_imgs/"
std::string memberImageurl(const std::optional<std::string>& path);   // "member_header/"

}  // namespace APIObject_Additions
