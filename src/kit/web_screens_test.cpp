/*
 * Drives the page screens through a test UI driver. Each test pushes a screen inside a navigation
 * controller, then checks the title, the HUD state, what the web view holds and which requests the
 * transport saw. Between them the tests cover which content wins when both are set, the minimum
 * text lengths, the failure HUD and the link filter.
 */
#include "kit/web_screens.h"

#include <gtest/gtest.h>

#include "base/testing/temp_home.h"
#include "ui/navigation_controller.h"
#include "ui/testing/driver.h"

namespace kit {
namespace {

template <class Screen>
std::shared_ptr<Screen> pushed(ui::testing::Driver& driver, std::shared_ptr<Screen> screen) {
  // Pushed without animation onto a plain root screen, so loadView and viewDidLoad have both run
  // once settle returns.
  auto nav = ui::make<ui::NavigationController>(ui::make<QUVC>());
  driver.show(nav);
  nav->pushViewController(screen, false);
  driver.settle();
  return screen;
}

TEST(WebVC, ShowsTheNoteFirstAndSizesTheViewToThePage) {
  base::testing::TempHome home("kit-web");
  home.setSetting("apiBaseURL", "http://img.test/app/");
  ui::testing::Driver driver;
  auto screen = ui::make<WebVC>();
  screen->setNoteStr("<p>开业大酬宾</p><img src=\"a.png\" width=\"980\" height=\"1960\">");
  screen->setLinkUrl("http://img.test/page.html");
  pushed(driver, screen);
  EXPECT_EQ(screen->title(), "广告");
  auto& web = *screen->shareWebView();
  driver.settle();
  EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Hidden);
  EXPECT_EQ(web.baseURL(), "http://img.test/shop_imgs/") << "pictures of the note come from the shop folder";
  EXPECT_TRUE(driver.imageTransport().requests().empty() ||
              driver.imageTransport().last().url() != "http://img.test/page.html")
      << "the address is not loaded when there is a note";
  // The page is 980 pixels wide and shown at the screen's width.
  EXPECT_EQ(web.frame(), screen->view()->bounds());
  // Scaled to fit: a 980-pixel page in a 392-point view gives a zoom of 0.4, and the content
  // height scales by the same factor.
  EXPECT_DOUBLE_EQ(web.zoomScale(), web.bounds().width() / 980);
  EXPECT_GE(web.pageSize().height, 1960);
  EXPECT_DOUBLE_EQ(web.scrollView()->contentSize().height, web.pageSize().height * web.zoomScale());
  EXPECT_NEAR(std::stod(web.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight")),
              web.pageSize().height, 1);
}

TEST(WebVC, AOneCharacterNoteAndNoAddressShowNothing) {
  ui::testing::Driver driver;
  auto screen = ui::make<WebVC>();
  // "好" is one character, below WebVC's minimum of two, and no address is set, so nothing loads
  // and no HUD appears.
  screen->setNoteStr("好");
  screen->setTitle("活动");
  pushed(driver, screen);
  EXPECT_EQ(screen->title(), "活动") << "a title set before the push stays";
  EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Hidden);
  EXPECT_TRUE(screen->shareWebView()->html().empty());
}

TEST(QUWebVC, LoadsTheAddressFirstAndSaysSoWhenItFails) {
  ui::testing::Driver driver;
  auto screen = ui::make<QUWebVC>();
  screen->setLinkUrl("http://shop.test/about.html");
  screen->setHtmlString("<p>本地</p>");
  pushed(driver, screen);
  EXPECT_EQ(screen->title(), "详情");
  auto& transport = driver.imageTransport();
  // Exactly one request: the address is loaded and the HTML is ignored.
  ASSERT_EQ(transport.count(), 1u);
  EXPECT_EQ(transport.last().url(), "http://shop.test/about.html");
  EXPECT_EQ(driver.hudStatus(), "加载中...");
  // Failing that request makes the web view report the error, which turns the HUD into its error
  // state.
  ASSERT_TRUE(transport.fail(transport.last().id));
  driver.settle();
  EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Error);
  EXPECT_EQ(driver.hudStatus(), "加载错误~");
}

TEST(QUWebVC, AStoppedLoadIsNoErrorAndLinksLeadOnlyToWebPages) {
  ui::testing::Driver driver;
  auto screen = ui::make<QUWebVC>();
  screen->setHtmlString("<a href=\"file:///etc/passwd\">本机</a>");
  screen->setHtmlBaseURL("http://shop.test/");
  pushed(driver, screen);
  auto& web = *screen->shareWebView();
  driver.settle();
  // The file: link is refused by the delegate, and so is tel:, since only http(s) addresses pass
  // for link taps.
  EXPECT_FALSE(web.linkTapped("file:///etc/passwd"));
  EXPECT_FALSE(screen->webViewShouldStartLoadWithRequest(web, "tel:10086", ui::WebViewNavigationType::LinkClicked));

  web.loadRequest("http://shop.test/slow.html");
  driver.settle();
  web.stopLoading();
  driver.settle();
  EXPECT_NE(driver.hudState(), ui::ProgressHUD::State::Error);
}

}  // namespace
}  // namespace kit
