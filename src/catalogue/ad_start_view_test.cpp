#include "catalogue/ad_start_view.h"

#include <gtest/gtest.h>

#include "catalogue/catalogue_test_support.h"
#include "kit/testing/screen_fixture.h"
#include "model/code_tables.h"
#include "model/store.h"
#include "ui/window.h"

namespace catalogue {
namespace {

using base::http::Answer;
using tab_testing::Opened;

// The head of a PNG file of that size: all the decoder of the tests reads.
std::string png(uint32_t w, uint32_t h) {
  // The explicit length keeps the embedded zero bytes in the 16-byte head.
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {w, h}) {
    // Width, then height, four bytes each with the most significant first: 640 gives 0, 0, 2, 128.
    for (int shift = 24; shift >= 0; shift -= 8) b += char((v >> shift) & 0xFF);
  }
  // Five zero bytes follow the two sizes.
  return b + std::string(5, '\0');
}

class AdStartTest : public kit::testing::ScreenTest {
 protected:
  void SetUp() override {
    opened = tab_testing::noteOpenedScreens(kit::ScreenRegistry::shared());
    show(ui::make<kit::StandInVC>("首页"));
  }

  // Laid over the window and shown, as the application delegate does at the first activation.
  std::shared_ptr<AdStartView> launchAd() {
    ui::Window& window = *driver().keyWindow();
    auto ad = ui::make<AdStartView>(window.bounds());
    ad->setBackgroundColor(ui::Color::red());
    window.addSubview(ad);
    ad->loadAdImage();
    window.bringSubviewToFront(ad.get());
    driver().settle();
    return ad;
  }
  static void store(int linkType, const std::string& linkId, const std::string& picture = "ad.png") {
    auto ad = std::make_shared<model::AdImage>();
    ad->imgurl = picture;
    ad->show_time = 5;
    ad->link_type = linkType;
    ad->link_id = linkId;
    ad->bespeak_id = "961";
    // replace leaves this as the only stored ad, so first() returns it.
    model::Store::shared().replace<model::AdImage>({ad});
  }
  // Answers the picture asked for last.
  void answerPicture(std::string bytes, int status = 200) {
    auto pending = driver().imageTransport().pending();
    ASSERT_FALSE(pending.empty());
    driver().imageTransport().answer(pending.back(), Answer{status, "image/png", std::move(bytes)});
    driver().settle();
  }
  bool inWindow(const AdStartView& ad) const { return ad.window() != nullptr; }

  std::shared_ptr<std::vector<Opened>> opened;
};

TEST_F(AdStartTest, ShowsWhatTheLastLaunchStoredForItsSecondsAndFetchesTheNext) {
  sandbox();
  // A first launch: nothing stored, nothing shown; the reply is kept for the next launch.
  auto first = launchAd();
  EXPECT_TRUE(first->isHidden());
  ASSERT_TRUE(waitForRequests());
  EXPECT_EQ(sent().back().path, "start_imgs");
  auto stored = model::Store::shared().first<model::AdImage>();
  ASSERT_TRUE(stored);
  // This show_time of 3 drives the timing checks of the second launch below.
  EXPECT_EQ(stored->show_time, 3);
  EXPECT_TRUE(first->isHidden()) << "the reply does not show a hidden view";
  first->removeFromSuperview();

  auto ad = launchAd();
  EXPECT_FALSE(ad->isHidden());
  EXPECT_EQ(ad->alpha(), 1);
  // 305 = 375 - 10 - 60.
  EXPECT_EQ(ad->skipButton()->frame(), (ui::Rect{305, 20, 60, 40}));
  EXPECT_TRUE(driver().isTextVisible("跳过广告"));
  const auto& picture = driver().imageTransport().requests().back();
  EXPECT_EQ(picture.url(), APIObject_Additions::imageurl(stored->imgurl));
  EXPECT_NE(std::find(picture.request.headers.begin(), picture.request.headers.end(),
                      std::pair<std::string, std::string>{"Accept", "image/*"}),
            picture.request.headers.end());
  // Behind the picture, the application's launch image for this screen covers the whole view.
  auto launch = ad->bgImgView->image();
  ASSERT_TRUE(launch) << "no launch image of the screen's size among the assets";
  EXPECT_EQ(launch->size(), (ui::Size{375, 667}));
  EXPECT_EQ(launch->scale(), 2);
  EXPECT_EQ(ad->bgImgView->frame(), ad->bounds());
  answerPicture(png(640, 320));
  // 640 by 320 has an aspect of 2, so the height is 375 / 2 = 187.5.
  EXPECT_EQ(ad->adImgView->frame(), (ui::Rect{0, 0, 375, 187.5})) << "full width at the top, in its own aspect";
  ASSERT_TRUE(waitForRequests());  // this launch's fetch

  // At 2.9 s the 3-second timer has not fired; at 3.0 the animation starts and its end values are
  // read at once; 0.3 s later the view is detached.
  driver().advance(2.9);
  EXPECT_TRUE(inWindow(*ad));
  EXPECT_EQ(ad->alpha(), 1);
  driver().advance(0.1);
  EXPECT_EQ(ad->alpha(), 0) << "shrinking and fading";
  EXPECT_EQ(ad->transform(), ui::Transform::scale(0.5, 0.5));
  driver().advance(0.3);
  EXPECT_FALSE(inWindow(*ad));
  EXPECT_TRUE(ad->isHidden());
}

TEST_F(AdStartTest, ATapOpensWhatTheAdvertisementLinksToOnTheVisibleScreen) {
  // Failing the fetch keeps the stored ad from being replaced between cases.
  recording().setResponder([](const auto&) { return Answer::transportError(); });  // keeps the stored one
  struct Case {
    int linkType;
    std::optional<Opened> expected;
  } cases[] = {{1, Opened{"seller", "88", "961", {}}}, {2, Opened{"food", "88", {}, {}}},
               {3, Opened{"goods", "88", "961", {}}},  {0, std::nullopt},
               {4, std::nullopt}};
  // Types 0 and 4 have no mapping, so a tap opens nothing.
  for (const auto& c : cases) {
    opened->clear();
    store(c.linkType, "88", "ad" + std::to_string(c.linkType) + ".png");
    auto ad = launchAd();
    answerPicture(png(750, 1000));
    ASSERT_TRUE(driver().tap(*ad->adImgView)) << driver().lastFailure();
    if (c.expected) {
      ASSERT_EQ(opened->size(), 1u) << c.linkType;
      EXPECT_EQ(opened->front(), *c.expected);
      EXPECT_EQ(navigation()->viewControllers().size(), 2u) << "pushed on the visible screen's stack";
      EXPECT_TRUE(driver().topViewController()->hidesBottomBarWhenPushed());
      // The 0.1 s delay before closing plus the 0.3 s animation.
      driver().advance(0.1 + 0.3);
      EXPECT_FALSE(inWindow(*ad)) << c.linkType;
      navigation()->popToRootViewControllerAnimated(false);
    } else {
      EXPECT_TRUE(opened->empty()) << c.linkType;
      driver().advance(1);
      EXPECT_TRUE(inWindow(*ad)) << "the view stays until its time ends";
      // 1 + 4.3 = 5.3 s, which is the 5-second show time plus the 0.3 s animation.
      driver().advance(4.3);
      EXPECT_FALSE(inWindow(*ad));
    }
    // This fires the pending removal timer of a view that is already detached.
    driver().advance(10);  // the display timer fires on the detached view without effect
  }
}

TEST_F(AdStartTest, SkipClosesAtOnceAndATapFollowsThePictureShown) {
  store(1, "88", "old.png");
  recording();
  auto ad = launchAd();
  answerPicture(png(640, 320));
  // The next advertisement arrives and its picture fails: the stored one stays on screen, and a tap
  // follows the picture shown.
  ASSERT_EQ(recording().pending().size(), 1u);
  recording().answerJSON(recording().pending().front(),
                         {{"status", "y"},
                          {"data", {{"imgurl", "new.png"}, {"show_time", 4}, {"link_type", 3}, {"link_id", "99"},
                                    {"bespeak_id", "700"}}}});
  driver().settle();
  EXPECT_EQ(model::Store::shared().first<model::AdImage>()->link_id, "99") << "kept for the next launch";
  // The new picture fails, so shownItem_ keeps the old ad: the tap opens seller 88 with bespeak
  // 961, not goods 99.
  driver().imageTransport().answer(driver().imageTransport().pending().back(), Answer::transportError());
  driver().settle();
  ASSERT_TRUE(driver().tap(*ad->adImgView));
  ASSERT_EQ(opened->size(), 1u);
  EXPECT_EQ(opened->front(), (Opened{"seller", "88", "961", {}}));
  // Long enough for the close delay and the animation.
  driver().advance(1);
  navigation()->popToRootViewControllerAnimated(false);

  // A picture without area changes nothing; the skip button closes the view at once.
  store(3, "99", "empty.png");
  auto second = launchAd();
  // A 0 by 0 picture fails the area check, so the picture view stays pinned to the whole 667-high
  // view and shownItem stays null.
  answerPicture(png(0, 0));
  EXPECT_EQ(second->adImgView->frame().height(), 667) << "still the whole view";
  EXPECT_FALSE(second->shownItem());
  ASSERT_TRUE(driver().tapText("跳过广告"));
  // The skip button starts the 0.3 s animation at once, with no delay.
  driver().advance(0.3);
  EXPECT_FALSE(inWindow(*second));
  driver().advance(10);
}

}  // namespace
}  // namespace catalogue
