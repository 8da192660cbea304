/*
 * Drives WebView on a test driver whose settle() runs the main loop's pending turns. A recording
 * delegate notes each offered address and each start, finish or failure; a fake image transport
 * answers page fetches when the test chooses; a replaceable HTMLLayout stands in for the host's
 * layout. The cases cover load timing and size queries, the viewport rules behind zoomScale(),
 * failure, stop and replacement, which tapped links are followed, and the bound on a long page.
 */
#include "ui/web_view.h"

#include <gtest/gtest.h>

#include "ui/html_layout.h"
#include "ui/testing/driver.h"

namespace ui {
namespace {

// Each offered address is recorded, with " (link)" added for tapped links. A finish records the
// height and width the view answers; the width query ends in a semicolon, and the expected events
// show it is still answered.
class PageWatcher : public WebViewDelegate {
 public:
  bool webViewShouldStartLoadWithRequest(WebView&, const std::string& url, WebViewNavigationType type) override {
    asked.push_back(url + (type == WebViewNavigationType::LinkClicked ? " (link)" : ""));
    return allow;
  }
  void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
  void webViewDidFinishLoad(WebView& w) override {
    events.push_back("finish " + w.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight") + " " +
                     w.stringByEvaluatingJavaScriptFromString("document.body.scrollWidth;"));
  }
  void webViewDidFailLoadWithError(WebView&, const std::string& error) override { events.push_back("fail " + error); }
  std::vector<std::string> events, asked;
  bool allow = true;
};

// What the host's real layout would answer: a page 640 wide and 1000 high.
class TallPage : public HTMLLayout {
 public:
  // At least 640 wide, wider only when the viewport is, and always 1000 high; at a 320 viewport
  // that is 640 by 1000.
  Size pageSize(std::string_view, const std::string&, double viewportWidth) const override {
    return {std::max(640.0, viewportWidth), 1000};
  }
};

TEST(WebView, HTMLLoadsOnLaterTurnsAndAnswersItsSizeFromTheLayout) {
  testing::Driver driver;
  auto watcher = std::make_shared<PageWatcher>();
  auto web = make<WebView>(Rect{0, 0, 320, 1});
  web->setDelegate(watcher);
  web->setScalesPageToFit(true);
  web->setOpaque(false);
  web->setBackgroundColor(Color::clear());
  web->scrollView()->setBounces(false);

  // The base address is what the delegate is offered for an HTML load, and the script tag never
  // runs.
  web->loadHTMLString("<p>有机大米</p><img src=\"a.jpg\" width=\"490\" height=\"300\"><script>alert(1)</script>",
                      "http://127.0.0.1:18640/gift_imgs/");
  EXPECT_TRUE(web->isLoading());
  EXPECT_TRUE(watcher->events.empty()) << "nothing is reported inside the call";
  driver.settle();
  // The fixed layout, 980 wide: 8 + 19.5 (a line of 16-pixel text) + 300 + 8.
  EXPECT_EQ(watcher->events, (std::vector<std::string>{"start", "finish 336 980"}));
  EXPECT_EQ(watcher->asked, std::vector<std::string>{"http://127.0.0.1:18640/gift_imgs/"});
  EXPECT_DOUBLE_EQ(web->zoomScale(), 320.0 / 980);
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("alert(document.cookie)"), "") << "no script runs";

  // A host layout: the screen sizes the view as the page scaled to its width.
  setHTMLLayout(std::make_shared<TallPage>());
  watcher->events.clear();
  web->setScalesPageToFit(false);
  web->loadHTMLString("<p>x</p>", std::nullopt);
  driver.settle();
  // With scalesPageToFit off the viewport is the view's 320, so TallPage answers 640 by 1000.
  EXPECT_EQ(watcher->events, (std::vector<std::string>{"start", "finish 1000 640"}));
  // 1000 × 320 / 640 = 500: the height the page takes when scaled to the view's width.
  double height = std::stod(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight")) * 320 /
                  std::stod(web->stringByEvaluatingJavaScriptFromString("document.body.scrollWidth"));
  EXPECT_EQ(height, 500);
}

TEST(WebView, APageWrittenForPhonesIsLaidOutAtTheViewsWidth) {
  testing::Driver driver;
  auto web = make<WebView>(Rect{0, 0, 375, 600});
  web->setScalesPageToFit(true);
  // Device width counts with either quote style or none, attributes in either order, capitals, or
  // spaces around the equals sign; device-width outside the viewport meta does not count.
  const std::pair<const char*, double> cases[] = {
      {"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><p>米</p>", 1},
      {"<html><head><meta content=\"width=device-width\" name=\"viewport\"></head><p>米</p>", 1},
      {"<META NAME='viewport' CONTENT='initial-scale=1.0, width = device-width'><p>米</p>", 1},
      {"<meta name=viewport content=width=device-width><p>米</p>", 1},
      // No viewport, or one that is not the device's width: laid out 980 wide and scaled to fit.
      {"<p>米</p>", 375.0 / 980},
      {"<meta name=\"viewport\" content=\"width=980\"><p>米</p>", 375.0 / 980},
      {"<meta name=\"description\" content=\"width=device-width\"><meta name=\"viewport\" content=\"user-scalable=no\">", 375.0 / 980},
  };
  for (auto [html, zoom] : cases) {
    web->loadHTMLString(html, std::nullopt);
    driver.settle();
    EXPECT_DOUBLE_EQ(web->zoomScale(), zoom) << html;
  }
}

TEST(WebView, PagesFromTheSessionFailuresAndStops) {
  testing::Driver driver;
  auto& net = driver.imageTransport();
  auto watcher = std::make_shared<PageWatcher>();
  auto web = make<WebView>(Rect{0, 0, 375, 600});
  web->setDelegate(watcher);

  web->loadRequest("http://127.0.0.1:18640/app/notice.html");
  driver.settle();
  ASSERT_EQ(net.count(), 1u);
  EXPECT_EQ(net.last().method(), base::http::Method::GET);
  net.answer(net.last().id, {200, "text/html", "<p>公告</p>", std::nullopt});
  driver.settle();
  // Laid out at the view's 375 since scalesPageToFit is off; 8 + 19.5 + 8 = 35.5 is reported as
  // 36, as 335.5 was reported as 336 above.
  EXPECT_EQ(watcher->events, (std::vector<std::string>{"start", "finish 36 375"}));
  EXPECT_EQ(web->html(), "<p>公告</p>");

  watcher->events.clear();
  web->loadRequest("http://127.0.0.1:18640/app/missing.html");
  // Answered before any settle: the 404 still reports a start and then a failure.
  net.answer(net.last().id, {404, "text/html", "", std::nullopt});
  driver.settle();
  ASSERT_EQ(watcher->events.size(), 2u);
  EXPECT_TRUE(watcher->events[1].starts_with("fail "));

  watcher->events.clear();
  web->loadRequest("http://127.0.0.1:18640/app/slow.html");
  driver.settle();
  // The slow page is never answered; stopping it reports nothing further and clears isLoading().
  web->stopLoading();
  driver.settle();
  EXPECT_EQ(watcher->events, std::vector<std::string>{"start"}) << "a stopped load is no failure";
  EXPECT_FALSE(web->isLoading());

  // A load replaced by another reports only the second.
  watcher->events.clear();
  web->loadRequest("http://127.0.0.1:18640/app/one.html");
  // The HTML load replaces the fetch before either has reported anything, so only one start
  // appears.
  web->loadHTMLString("<p>二</p>", std::nullopt);
  driver.settle();
  EXPECT_EQ(watcher->events, (std::vector<std::string>{"start", "finish 36 375"}));
}

TEST(WebView, LinksFollowOnlyWebAddressesTheDelegateAllows) {
  testing::Driver driver;
  auto& net = driver.imageTransport();
  auto watcher = std::make_shared<PageWatcher>();
  auto web = make<WebView>(Rect{0, 0, 375, 600});
  web->setDelegate(watcher);
  web->loadHTMLString("<a href=\"detail.html\">详情</a>", "http://127.0.0.1:18640/shop_imgs/");
  driver.settle();
  watcher->asked.clear();

  // linkTapped() answers false for these and sends no request.
  EXPECT_FALSE(web->linkTapped("javascript:alert(1)"));
  EXPECT_FALSE(web->linkTapped("tel:10086"));
  EXPECT_FALSE(web->linkTapped("alisdktogoappQuillmax://safepay"));
  EXPECT_TRUE(watcher->asked.empty()) << "other schemes are not even offered";
  EXPECT_TRUE(web->linkTapped("detail.html"));
  EXPECT_EQ(watcher->asked, std::vector<std::string>{"http://127.0.0.1:18640/shop_imgs/detail.html (link)"});
  EXPECT_EQ(net.last().url(), "http://127.0.0.1:18640/shop_imgs/detail.html");
  watcher->allow = false;
  // A root-relative link keeps only the base's scheme, host and port; once refused, false comes
  // back and no second request goes out.
  EXPECT_FALSE(web->linkTapped("/other.html"));
  EXPECT_EQ(watcher->asked.back(), "http://127.0.0.1:18640/other.html (link)");
  EXPECT_EQ(net.count(), 1u);
}

// However long the page a server sends, what is laid out is its start, up to a bound: cut where a
// character, an entity or a tag ends; a page within the bound is whole.
TEST(WebView, ALongPageIsLaidOutOnlyAsFarAsTheBound) {
  const std::string run(1 << 20, 'y');
  std::string chinese, entities, paragraphs;
  while (chinese.size() < (1 << 20)) chinese += "店";
  while (entities.size() < (1 << 20)) entities += "a&amp;";
  while (paragraphs.size() < (1 << 20)) paragraphs += "<p>a</p>";
  // 10 bytes of opening, kPageByteLimit − 14 of x and 2 of closing make kPageByteLimit − 2 bytes,
  // so the first three-byte 店 would end one byte past the bound and is dropped, leaving the tag
  // whole.
  const std::string longTag = "<i title=\"" + std::string(kPageByteLimit - 14, 'x') + "\">";
  // The opening <p> weighs kPageTagWeight against kPageTextLimit, leaving this many characters for
  // what follows.
  const size_t text = kPageTextLimit - kPageTagWeight;  // the characters after "<p>"
  const std::pair<std::string, std::string> cases[] = {
      {"<p>短</p><img src=\"a.jpg\">", "<p>短</p><img src=\"a.jpg\">"},
      {"<p>" + run + "</p>", "<p>" + run.substr(0, text)},
      {"<p>" + chinese, "<p>" + chinese.substr(0, 3 * text)},
      {"<p>" + entities, "<p>" + entities.substr(0, 3 * text)},
      // A paragraph counts 17 (two tags and a letter); the one that reaches the bound is whole.
      {paragraphs, paragraphs.substr(0, 8 * (kPageTextLimit / 17 + 1))},
      // Past the byte bound: no tag or character is cut.
      {"<p>a</p><img alt=\"" + run + "\">", "<p>a</p>"},
      {longTag + "店店", longTag},
  };
  for (const auto& [page, shown] : cases) {
    EXPECT_EQ(boundedPage(page), shown) << page.substr(0, 40);
  }

  testing::Driver driver;
  auto web = make<WebView>(Rect{0, 0, 375, 600});
  web->setScalesPageToFit(true);
  // Through the view the long page is bounded the same way, and its size is the fixed layout's at
  // 980 since it has no viewport.
  web->loadHTMLString("<p>" + run + "</p>", std::nullopt);
  driver.settle();
  EXPECT_EQ(web->html(), "<p>" + run.substr(0, text));
  EXPECT_EQ(web->pageSize(), FixedHTMLLayout().pageSize(web->html(), "", 980));
}

}  // namespace
}  // namespace ui
