#include "host/text_layout.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(QtTextMeasurer, MeasuresLinesAsTheyWrapAndBreak) {
  QtTextMeasurer m;
  const ui::Font font = ui::Font::systemFont(17);
  const ui::Size one = m.measure("商", font);
  EXPECT_GT(one.width, 0);
  EXPECT_GT(one.height, 17);
  EXPECT_EQ(m.measure("", font), ui::Size{});
  // A Chinese character is wider than a Latin letter; a larger size is larger.
  EXPECT_GT(one.width, m.measure("a", font).width);
  EXPECT_GT(m.measure("商", ui::Font::systemFont(20)).height, one.height);

  const std::string text = "本区商户、商品与服务一站汇集：积分兑换、外卖点餐、酒店与电影票预订。";
  ui::Size free = m.measure(text, font);
  EXPECT_DOUBLE_EQ(free.height, one.height) << "without a width the text stays on one line";
  ui::Size wrapped = m.measure(text, font, 120);
  EXPECT_LE(wrapped.width, 120);
  EXPECT_GE(wrapped.height, 4 * one.height);
  EXPECT_DOUBLE_EQ(m.measure(text, font, 120, 2).height, 2 * one.height);
  EXPECT_DOUBLE_EQ(m.measure("第一行\n第二行\n第三行", font).height, 3 * one.height);
  // Words move to the next line whole.
  ui::Size words = m.measure("hello wonderful world", font, m.measure("hello wonder", font).width);
  EXPECT_DOUBLE_EQ(words.height, 3 * one.height);
  // Lengths are on the half-point pixel grid.
  EXPECT_DOUBLE_EQ(wrapped.width * 2, std::round(wrapped.width * 2));
  // The same question twice has the same answer (the second from the cache).
  EXPECT_EQ(m.measure(text, font, 120), wrapped);
}

TEST(TextBlock, WhatWasMeasuredIsDrawnWhole) {
  QtTextMeasurer m;
  const ui::Font font = ui::Font::systemFont(15);
  const TextBlock::Format format{qtFont(font), {}, Qt::AlignLeft};
  for (const std::string text : {"本区商户、商品与服务一站汇集：积分兑换、外卖点餐。", "Order 7 of 12, ready at 18:30 today",
                                 "短", "两行\n文字"}) {
    for (double width : {0.0, 90.0, 200.0}) {
      ui::Size size = m.measure(text, font, width);
      // A label sized to the measure wraps the same lines and cuts nothing.
      TextBlock block(qtString(text), format, size.width, width > 0, 0, true);
      EXPECT_FALSE(block.truncated()) << text << " at " << width;
      EXPECT_NEAR(block.size().height(), size.height, 0.5) << text << " at " << width;
    }
  }
}

TEST(TextBlock, CutTextEndsInAnEllipsis) {
  const TextBlock::Format format{qtFont(ui::Font::systemFont(15)), {}, Qt::AlignLeft};
  const QString text = qtString("本区商户、商品与服务一站汇集：积分兑换、外卖点餐、酒店与电影票预订。");
  TextBlock two(text, format, 100, true, 2, true);
  EXPECT_TRUE(two.truncated());
  EXPECT_EQ(two.lineCount(), 2);
  EXPECT_LE(two.size().width(), 100);
  TextBlock one(text, format, 100, false, 1, true);
  EXPECT_EQ(one.lineCount(), 1);
  EXPECT_LE(one.size().width(), 100);
  TextBlock whole(text, format, 0, false, 0, true);
  EXPECT_FALSE(whole.truncated());
  EXPECT_GT(whole.size().width(), 300);
}

// A text far longer than the lines shown is laid out only a little past them (a megabyte costs what a
// few lines cost), and shows exactly what its start alone shows: the same lines, the same ellipsis, the
// same size.
TEST(TextBlock, ALongTextShowsWhatItsStartShows) {
  auto picture = [](const TextBlock& block) {
    QImage image(120, 80, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    block.draw(painter, {0, 0}, Qt::black);
    return image;
  };
  auto repeated = [](const QString& piece, qsizetype size) {
    QString out;
    while (out.size() < size) out += piece;
    return out;
  };
  struct Case {
    const char* name;
    QString piece;
    bool wrap;
    int lines;
    Qt::Alignment alignment;
  } cases[] = {
      {"a run without spaces", "x", true, 2, Qt::AlignLeft},
      {"Chinese", qtString("商户与服务"), true, 3, Qt::AlignLeft},
      {"words", "order 12 ready ", true, 2, Qt::AlignJustify},
      {"line breaks", "ab\n", true, 2, Qt::AlignLeft},
      {"one line cut to the box", qtString("商x"), false, 1, Qt::AlignLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextBlock::Format format{qtFont(ui::Font::systemFont(15)), {}, c.alignment};
    // The start is short enough to be laid out whole.
    TextBlock start(repeated(c.piece, 500), format, 100, c.wrap, c.lines, true);
    TextBlock whole(repeated(c.piece, 1 << 20), format, 100, c.wrap, c.lines, true);
    EXPECT_EQ(whole.lineCount(), start.lineCount());
    EXPECT_EQ(whole.size(), start.size());
    EXPECT_TRUE(whole.truncated());
    EXPECT_EQ(picture(whole), picture(start));
    EXPECT_LT(whole.laidOutLength(), 64 * 1024) << "of " << (1 << 20);
  }
}

TEST(TextFormats, SpansMapFromUtf8BytesToUtf16) {
  ui::AttributedString text("¥89 原价 😀 x");
  ui::TextAttributes struck;
  struck.strikethroughStyle = 1;
  text.addAttributes(struck, std::string("¥89 ").size(), std::string("原价").size());
  ui::TextAttributes red;
  red.color = ui::Color::red();
  text.addAttributes(red, std::string("¥89 原价 ").size(), std::string("😀 x").size());
  auto ranges = qtFormats(text);
  ASSERT_EQ(ranges.size(), 2);
  EXPECT_EQ(ranges[0].start, 4);
  EXPECT_EQ(ranges[0].length, 2);
  EXPECT_TRUE(ranges[0].format.fontStrikeOut());
  EXPECT_EQ(ranges[1].start, 7);
  EXPECT_EQ(ranges[1].length, 4);  // the emoji takes two UTF-16 units
  EXPECT_EQ(ranges[1].format.foreground().color(), QColor(Qt::red));
}

}  // namespace
}  // namespace host
