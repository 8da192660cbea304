#include "host/html_document.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(HtmlDocument, SizeComesFromTheLaidOutPage) {
  const std::string note = "<p>产地直供，当季新米。</p><p>每袋 5kg，真空包装，常温保存。</p>";
  HtmlDocument narrow(note, 120), wide(note, 375);
  EXPECT_DOUBLE_EQ(narrow.size().width, 120);
  EXPECT_DOUBLE_EQ(wide.size().width, 375);
  EXPECT_GT(narrow.size().height, wide.size().height) << "narrower pages wrap into more lines";
  HtmlDocument longer(note + note + note, 375);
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
  EXPECT_EQ(page.plainText().find("注入的文字"), std::string::npos);
  EXPECT_NE(page.plainText().find("店铺主页"), std::string::npos);
}

TEST(HtmlDocument, PaintsTextAndFindsLinks) {
  HtmlDocument page("<h1>店铺介绍</h1><p><a href=\"http://example.com/shop/7\">店铺主页</a></p>", 375);
  QImage image(750, 400, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.scale(2, 2);
  page.paint(painter, {0, 0, 375, 200});
  painter.end();
  int inked = 0;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) inked += image.pixel(x, y) != qRgb(255, 255, 255);
  }
  EXPECT_GT(inked, 100);

  std::optional<std::string> found;
  for (double y = 0; y < page.size().height && !found; y += 2) found = page.linkAt({20, y});
  EXPECT_EQ(found, "http://example.com/shop/7");
  EXPECT_EQ(page.linkAt({370, 1}), std::nullopt);
}

}  // namespace
}  // namespace host
