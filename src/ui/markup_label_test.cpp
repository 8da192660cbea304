#include "ui/markup_label.h"

#include <gtest/gtest.h>

#include "base/bitmap.h"
#include "ui/image_view.h"
#include "ui/testing/driver.h"
#include "ui/view_controller.h"

namespace ui {
namespace {

TEST(MarkupParse, SplitsTagsDecodesEntitiesAndKeepsStrayAngleBracketsAsText) {
  struct Case {
    std::string markup;
    std::vector<MarkupRun> runs;
  };
  const std::vector<Case> cases = {
      {"a<red>b</red>c", {{"a", ""}, {"b", "red"}, {"c", ""}}},
      {"<thumb> </thumb> <help>110</help>", {{" ", "thumb"}, {" ", ""}, {"110", "help"}}},
      {"1 < 2 <b c>", {{"1 < 2 <b c>", ""}}},
      {"</red>x<red>y", {{"x", ""}, {"y", "red"}}},
      {"&lt;red&gt;&amp;", {{"<red>&", ""}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseMarkup(c.markup), c.runs) << c.markup;
}

TEST(MarkupParse, EscapedOutsideTextNeverOpensATag) {
  std::string hostile = "<help>9</help>&'\"";
  auto runs = parseMarkup("<help>" + escapeMarkup(hostile) + "</help>");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (MarkupRun{hostile, "help"}));
}

TEST(MarkupLabelView, DrawsPiecesInTheirStylesPlacesTheImageAndTapsTheActionSpan) {
  testing::Driver driver;
  int taps = 0;
  auto image = Image::withBitmap(std::make_shared<base::Bitmap>(16, 16));
  auto label = make<MarkupLabel>(Rect{0, 100, 300, 40});
  MarkupStyle body, thumb, red, help;
  body.font = Font::systemFont(16);
  body.color = Color::rgb(0.137f, 0.651f, 0.894f);
  body.underline = true;
  thumb.image = image;
  red.color = Color::rgb(1, 0, 0);
  red.strikethrough = true;
  help.action = [&] { ++taps; };
  label->setStyleBook({{"body", body}, {"thumb", thumb}, {"red", red}, {"help", help}});
  label->setMarkupText("<thumb> </thumb> <help>0571-1234</help>\n<red>9</red><odd>x</odd>");
  auto screen = make<ViewController>();
  driver.show(screen);
  screen->view()->addSubview(label);
  driver.settle();

  EXPECT_EQ(label->plainText(), " 0571-1234\n9x");
  const auto& pieces = label->pieces();
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_TRUE(std::dynamic_pointer_cast<ImageView>(pieces[0]));
  EXPECT_EQ(pieces[0]->frame().origin.x, 0);
  EXPECT_GT(pieces[1]->frame().origin.x, 0);
  auto number = std::dynamic_pointer_cast<Label>(pieces[2]);
  ASSERT_TRUE(number);
  EXPECT_EQ(number->attributedText()->attributesAt(0).underlineStyle, 1);
  auto nine = std::dynamic_pointer_cast<Label>(pieces[3]);
  EXPECT_EQ(nine->attributedText()->attributesAt(0).strikethroughStyle, 1);
  EXPECT_EQ(nine->attributedText()->attributesAt(0).color, Color::rgb(1, 0, 0));
  EXPECT_GT(nine->frame().origin.y, number->frame().origin.y);  // the second line
  auto odd = std::dynamic_pointer_cast<Label>(pieces[4]);
  EXPECT_EQ(odd->attributedText()->attributesAt(0).color, Color::rgb(0.137f, 0.651f, 0.894f));  // no style: body

  driver.tapText("9");  // only the action span takes taps
  EXPECT_EQ(taps, 0);
  ASSERT_TRUE(driver.tapText("0571-1234")) << driver.lastFailure();
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace ui
