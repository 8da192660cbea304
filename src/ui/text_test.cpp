/*
 * Checks three text pieces against exact numbers: the fixed measurer's sizes with wrapping and
 * line limits, how attributed spans cover and clip to the text, and how a label shows its text
 * literally and sizes itself by it. Each test builds its objects directly, so every expected size
 * rests on the measurer's fixed widths and line height given below.
 */
#include "ui/text.h"

#include <gtest/gtest.h>

#include "ui/attributed_string.h"
#include "ui/label.h"

namespace ui {
namespace {

TEST(FixedTextMeasurer, MeasuresWrapsAndCuts) {
  FixedTextMeasurer m;
  const Font f = Font::systemFont(10);  // ASCII 5 wide, others 10, lines 12 high
  // Worked cases: "aaaa bbbb" needs 45 at width 30, so bbbb wraps and the result is 20 wide and 2
  // lines (24) high. "aaaa bbbb cc" fits 45 on the first line at width 50 and cc goes below. Six
  // wide characters at width 25 fit two per line (20), which gives 3 lines (36). "a\nbb\nccc" cut
  // to 2 lines keeps a and bb, so it is 10 wide.
  struct Case {
    std::string text;
    double maxWidth;
    int maxLines;
    Size size;
  } cases[] = {
      {"", 0, 0, {0, 0}},
      {"abc", 0, 0, {15, 12}},
      {"中文ab", 0, 0, {30, 12}},
      {"aaaa bbbb", 30, 0, {20, 24}},       // the word moves to the next line
      {"aaaa bbbb cc", 50, 0, {45, 24}},
      {"aaaaaaa", 20, 0, {20, 24}},         // no space: broken inside the word
      {"aaaaaaa", 20, 1, {20, 12}},         // cut to one line
      {"a\nbb\nccc", 0, 2, {10, 24}},       // line breaks always break
      {"中文中文中文", 25, 0, {20, 36}},
  };
  // The text is streamed into the failure message, so a failing case names itself.
  for (const Case& c : cases) EXPECT_EQ(m.measure(c.text, f, c.maxWidth, c.maxLines), c.size) << c.text;
  EXPECT_EQ(FixedTextMeasurer::lineHeight(Font::systemFont(17)), 20.5) << "rounded up to the pixel";
}

TEST(AttributedString, SpansMergeInOrderAndClipToTheText) {
  // The span length is the string's byte count; the ￥ sign takes 3 UTF-8 bytes, so offset 3 is the
  // first digit.
  AttributedString s("￥12.00", TextAttributes::struckThrough());
  EXPECT_EQ(s.spans().size(), 1u);
  EXPECT_EQ(s.spans()[0].length, s.string().size());
  // The length of 100 runs past the end and is clipped to the text, which leaves length() - 3.
  s.addAttributes(TextAttributes::ofColor(Color::red()), 3, 100);
  EXPECT_EQ(s.spans().back().length, s.length() - 3);
  EXPECT_EQ(s.attributesAt(0), TextAttributes::struckThrough());
  TextAttributes both = TextAttributes::struckThrough();
  both.color = Color::red();
  EXPECT_EQ(s.attributesAt(4), both);
  EXPECT_TRUE(AttributedString("", TextAttributes::struckThrough()).spans().empty());
}

TEST(Label, ShowsTextLiterallyAndIsSizedByIt) {
  auto label = make<Label>();
  EXPECT_FALSE(label->isUserInteractionEnabled());
  EXPECT_EQ(label->intrinsicContentSize(), (Size{0, 0}));
  // "<red>9.9</red>" is 14 ASCII characters, so at 5 each it is 70 wide and one 12-high line.
  label->setText("<red>9.9</red>");
  label->setFont(Font::systemFont(10));
  EXPECT_EQ(label->visibleText(), "<red>9.9</red>") << "no markup is read";
  EXPECT_EQ(label->intrinsicContentSize(), (Size{70, 12}));

  // Setting attributed text also sets the plain text, and setting plain text afterwards clears the
  // attributed text.
  label->setAttributedText(AttributedString("old", TextAttributes::struckThrough()));
  EXPECT_EQ(label->text(), "old");
  label->setText("new");
  EXPECT_FALSE(label->attributedText()) << "plain text drops the attributes";
  label->setText(std::nullopt);
  EXPECT_EQ(label->visibleText(), std::nullopt);

  label->setText("aaaa bbbb");
  label->setNumberOfLines(0);
  // Width 30 wraps the same way as the measurer case above.
  EXPECT_EQ(label->sizeThatFits({30, 0}), (Size{20, 24}));
  label->setFrame({0, 0, 30, 0});
  // sizeToFit keeps the origin and takes sizeThatFits of the current frame size, so the 30-wide
  // frame becomes 20 by 24.
  label->sizeToFit();
  EXPECT_EQ(label->frame(), (Rect{0, 0, 20, 24}));
}

}  // namespace
}  // namespace ui
