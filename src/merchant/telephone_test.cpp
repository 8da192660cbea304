/*
 * Checks the telephone helpers against texts the server sends, the scaling of page heights, and
 * the cinema type ids of the seller list.
 */
#include "merchant/telephone.h"

#include <gtest/gtest.h>

#include "merchant/seller_detail_vc.h"
#include "merchant/seller_tvc.h"

namespace merchant {
namespace {

TEST(Telephone, TheTextIsShownAsItStandsAndItsFirstNumberIsDialled) {
  struct Case {
    std::optional<std::string> mobile;
    std::string shown;  // in the markup
    std::optional<std::string> url;
  };
  // Markup in the text comes back escaped. "10086;rm -rf" dials 10086 because ";" ends the run and
  // "rm -rf" holds no digits. "电话：8888 (前台)" loses the trailing " (" when trimmed.
  const std::vector<Case> cases = {
      {"0571-8888 6666", "0571-8888 6666", "telprompt://0571-8888%206666"},
      {"+86(571)1234", "+86(571)1234", "telprompt://+86(571)1234"},
      {"0571-88530790/13900000000", "0571-88530790/13900000000", "telprompt://0571-88530790"},
      {"0571-82503334转8001", "0571-82503334转8001", "telprompt://0571-82503334"},
      {"0571-88530791，13900000001", "0571-88530791，13900000001", "telprompt://0571-88530791"},
      {"电话：8888 (前台)", "电话：8888 (前台)", "telprompt://8888"},
      {"12号楼 0571-86001234", "12号楼 0571-86001234", "telprompt://0571-86001234"},
      {"110<help>x</help>", ui::escapeMarkup("110<help>x</help>"), "telprompt://110"},
      {"10086;rm -rf", "10086;rm -rf", "telprompt://10086"},
      {"暂停营业", "暂停营业", std::nullopt},
      {"1", "1", std::nullopt},  // shown, but too short to call
      {"", kNoPhoneText, std::nullopt},
      {std::nullopt, kNoPhoneText, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mobile.value_or("(none)"));
    EXPECT_EQ(telephoneMarkup(c.mobile), "<thumb> </thumb> <help>" + c.shown + "</help>");
    EXPECT_EQ(telephoneURL(c.mobile), c.url);
  }
}

// A page 1000 high and 640 wide, shown 320 wide, is 1000 × 320 / 640 = 500 high. A zero or empty
// width leaves the height as given, and an empty or infinite height gives 0.
TEST(PageHeight, ScalesToTheScreenAndGuardsAZeroOrMissingWidth) {
  EXPECT_DOUBLE_EQ(pageHeightOnScreen("1000", "640", 320), 500);
  EXPECT_DOUBLE_EQ(pageHeightOnScreen("300", "640", 320), 150);
  EXPECT_DOUBLE_EQ(pageHeightOnScreen("300", "0", 320), 300);
  EXPECT_DOUBLE_EQ(pageHeightOnScreen("300", "", 320), 300);
  EXPECT_DOUBLE_EQ(pageHeightOnScreen("", "", 320), 0);
  EXPECT_DOUBLE_EQ(pageHeightOnScreen("inf", "1", 320), 0);
}

// Only an exact cinema name within type "969" picks its own type. A trailing space keeps "969",
// and the same name under hotels keeps "960".
TEST(SellerList, TheTwoCinemasOfTheCinemaListHaveTheirOwnType) {
  EXPECT_EQ(SellerTVC::detailBespeakid("969", "保利影院"), "956");
  EXPECT_EQ(SellerTVC::detailBespeakid("969", "越界影院"), "957");
  EXPECT_EQ(SellerTVC::detailBespeakid("969", "保利影院 "), "969");
  EXPECT_EQ(SellerTVC::detailBespeakid("960", "保利影院"), "960");
}

}  // namespace
}  // namespace merchant
