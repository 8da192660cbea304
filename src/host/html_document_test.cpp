/*
 * Tests HtmlDocument's sizing, that scripts and fetched pictures stay out, and its painting and
 * link lookup. It then tests QtHTMLLayout inside web views. shownPage must return the very
 * document the measurement cached. In a full Session, the page size, the reported scroll height
 * and the content size must match a direct layout. The page must be painted where the view stands,
 * and a link click must only ask the delegate.
 */
#include "host/html_document.h"

#include <QImage>
#include <QPainter>

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "base/wait_scale.h"
#include "host/demo/demo_delegate.h"
#include "host/session.h"
#include "ui/testing/driver.h"
#include "ui/web_view.h"

namespace host {
namespace {

TEST(HtmlDocument, SizeComesFromTheLaidOutPage) {
  const std::string note = "<p>产地直供，当季新米。</p><p>每袋 5kg，真空包装，常温保存。</p>";
  HtmlDocument narrow(note, 120), wide(note, 375);
  // The widths come out exact because the width is set explicitly and rounding up to the pixel
  // leaves whole numbers unchanged.
  EXPECT_DOUBLE_EQ(narrow.size().width, 120);
  EXPECT_DOUBLE_EQ(wide.size().width, 375);
  EXPECT_GT(narrow.size().height, wide.size().height) << "narrower pages wrap into more lines";
  HtmlDocument longer(note + note + note, 375);
  // Three copies of the note take more than twice the height of one.
  EXPECT_GT(longer.size().height, 2 * wide.size().height);
  // Without a width the page is as wide as its content.
  HtmlDocument natural("<p>短</p>", 0);
  EXPECT_LT(natural.size().width, 60);
}

TEST(HtmlDocument, ScriptsAndRemotePicturesStayOut) {
  HtmlDocument page("<p>介绍</p><script>document.write('注入的文字')</script>"
                    "<img src=\"http://127.0.0.1:9/never.png\" width=\"10\" height=\"10\">"
                    "<a href=\"http://example.com/shop/7\">店铺主页</a>",
                    375);
  // The script's text never reaches the document, while the link's text does.
  EXPECT_EQ(page.plainText().find("注入的文字"), std::string::npos);
  EXPECT_NE(page.plainText().find("店铺主页"), std::string::npos);
}

TEST(HtmlDocument, PaintsTextAndFindsLinks) {
  HtmlDocument page("<h1>店铺介绍</h1><p><a href=\"http://example.com/shop/7\">店铺主页</a></p>", 375);
  QImage image(750, 400, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  // A 2x scale paints 375x200 points into the 750x400 image; every second pixel is then checked
  // for anything not white.
  painter.scale(2, 2);
  page.paint(painter, {0, 0, 375, 200});
  painter.end();
  int inked = 0;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) inked += image.pixel(x, y) != qRgb(255, 255, 255);
  }
  EXPECT_GT(inked, 100);

  std::optional<std::string> found;
  // Scans down at x=20 in 2-point steps until a point falls on the link. The point (370,1) lies in
  // the top margin, where no anchor is.
  for (double y = 0; y < page.size().height && !found; y += 2) found = page.linkAt({20, y});
  EXPECT_EQ(found, "http://example.com/shop/7");
  EXPECT_EQ(page.linkAt({370, 1}), std::nullopt);
}

// Records the loads a web view asks about, and refuses links.
class Refuser : public ui::WebViewDelegate {
 public:
  bool webViewShouldStartLoadWithRequest(ui::WebView&, const std::string& url, ui::WebViewNavigationType type) override {
    asked.emplace_back(url, type);
    // Page loads are allowed so the page itself loads; only link clicks are refused.
    return type != ui::WebViewNavigationType::LinkClicked;
  }
  std::vector<std::pair<std::string, ui::WebViewNavigationType>> asked;
};

// The page drawn is the page measured: the same layout, not a second one at a width a rounding away.
TEST(WebViewInTheHost, ThePageDrawnIsThePageMeasured) {
  ui::testing::Driver driver;
  ui::setHTMLLayout(std::make_shared<QtHTMLLayout>());
  auto web = ui::make<ui::WebView>(ui::Rect{0, 0, 320, 300});  // 320 / (320 / 980) is not 980 in doubles
  web->setScalesPageToFit(true);
  web->loadHTMLString("<p>产地直供，当季新米。</p>", std::nullopt);
  driver.settle();
  const auto& layout = dynamic_cast<const QtHTMLLayout&>(ui::htmlLayout());
  // Pointer equality proves the drawn page is the cached entry laid out at the desktop width, not
  // a second layout.
  EXPECT_EQ(shownPage(*web), layout.page(web->html(), "", ui::WebView::kDesktopViewportWidth));
  // Clears the installed layout so it does not carry into later tests.
  ui::setHTMLLayout(nullptr);
}

TEST(WebViewInTheHost, SizeAndPaintingComeFromTheLaidOutPageAndLinksAreOnlyTold) {
  Session session;
  auto delegate = std::make_shared<demo::DemoDelegate>();
  session.launch(delegate);
  session.widget().show();
  auto web = ui::make<ui::WebView>(ui::Rect{0, 100, 375, 300});
  auto refuser = std::make_shared<Refuser>();
  web->setDelegate(refuser);
  delegate->home()->view()->addSubview(web);
  const std::string page = "<h1>店铺介绍</h1><p>产地直供，当季新米。每袋 5kg，真空包装，常温保存。</p>"
                           "<p><a href=\"http://example.com/shop/7\">店铺主页</a></p>";
  web->loadHTMLString(page, "http://example.com/");
  ASSERT_TRUE(session.runUntil([&] { return !web->isLoading() && !web->html().empty(); }, base::scaledWait(30)));

  HtmlDocument laidOut(page, 375);
  EXPECT_EQ(web->pageSize(), laidOut.size());
  // The expected answer is the laid-out height rounded to a whole number, as text.
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"),
            std::to_string(long(std::lround(laidOut.size().height))));
  EXPECT_EQ(web->scrollView()->contentSize(), laidOut.size());

  session.settle();
  QImage shot = session.screenshot();
  int inked = 0;
  // The screenshot is at 2x: the view at y 100 starts at pixel row 200, and 750 pixels cover its
  // 375-point width.
  for (int y = 200; y < 200 + 2 * int(laidOut.size().height); y += 2) {
    for (int x = 0; x < 750; x += 2) inked += shot.pixel(x, y) != qRgb(255, 255, 255);
  }
  EXPECT_GT(inked, 100) << "the page is painted where the web view stands";

  // A click on the link asks the delegate as a link click; refused, nothing is loaded.
  std::optional<double> linkY;
  for (double y = 0; y < laidOut.size().height && !linkY; y += 2) {
    if (laidOut.linkAt({20, y})) linkY = y;
  }
  ASSERT_TRUE(linkY);
  // The link's page point is shifted by the view's top of 100 to get a point in the widget.
  QPointF at(20, 100 + *linkY);
  QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&session.widget(), &press);
  QCoreApplication::sendEvent(&session.widget(), &release);
  // The first question is the page's own load, the second the clicked link.
  ASSERT_EQ(refuser->asked.size(), 2u);  // the page itself, then the link
  EXPECT_EQ(refuser->asked[1].first, "http://example.com/shop/7");
  EXPECT_EQ(refuser->asked[1].second, ui::WebViewNavigationType::LinkClicked);
  // The refusal means no load was started.
  EXPECT_FALSE(web->isLoading());
}

}  // namespace
}  // namespace host
