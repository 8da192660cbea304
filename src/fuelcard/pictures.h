#pragma once

// The pictures of the fuel-card screens (files of the assets folder).
namespace fuelcard {

// The fuel company's banner over the card list, the top-up and the application's success page.
inline constexpr const char* kBannerImage = "20087105751846076441.png";
// The card icon of the menu's and the card list's rows.
inline constexpr const char* kCardIcon = "11525063_025786.png";
// The station shop's banner.
inline constexpr const char* kShopBannerImage = "aadff.png";
// A photo row of the application before its photo is picked.
inline constexpr const char* kPhotoPlaceholderImage = "defultHeadEdit.png";

}  // namespace fuelcard
