#include "fuelcard/oil_register_tvc.h"

#include <gtest/gtest.h>

#include "base/bitmap.h"

namespace fuelcard {
namespace {

ui::ImagePtr photo(int width, int height) {
  return ui::Image::withBitmap(std::make_shared<base::Bitmap>(width, height, base::Rgba{200, 10, 10, 255}, 1));
}

// The screen is 375 points wide: a photo at least that wide gets 375 pixels on its shorter side.
TEST(OilRegisterScaling, KeepsNarrowPhotosAndGivesWideOnesTheScreenWidthOnTheShorterSide) {
  struct Case {
    int width, height;
    int expectedWidth, expectedHeight;
  } cases[] = {
      {300, 900, 300, 900},    // narrower than the screen: as it is
      {3000, 4000, 375, 500},  // portrait
      {4000, 3000, 500, 375},  // landscape
      {375, 200, 703, 375},    // wide but low: enlarged until its height is the screen width
      {800, 800, 375, 375},
  };
  for (const Case& c : cases) {
    auto original = photo(c.width, c.height);
    auto scaled = OilRegisterTVC::imageByScalingToMaxSize(original);
    ASSERT_TRUE(scaled) << c.width << "x" << c.height;
    EXPECT_EQ(scaled->bitmap().width(), c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(scaled->bitmap().height(), c.expectedHeight) << c.width << "x" << c.height;
    EXPECT_EQ(scaled->scale(), 1);
    if (c.width < 375) {
      EXPECT_EQ(scaled, original);
    }
  }
}

}  // namespace
}  // namespace fuelcard
