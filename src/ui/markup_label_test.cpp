/*
 * Checks parseMarkup and escapeMarkup by comparing the returned runs, then drives MarkupLabel
 * through the test driver: styles from the book, a picture run, centring, a tap on shown text, and
 * the fall back to the label's own font and colour.
 */
#include "ui/markup_label.h"

#include <gtest/gtest.h>

#include "ui/image_view.h"
#include "ui/testing/driver.h"
#include "ui/view_controller.h"

namespace ui {
namespace {

// The second case shows a lone '<', an empty "<>", an unmatched closing tag (dropped) and an
// unknown entity all kept as text in one run; the third shows that closing an outer tag also
// closes the inner one.
TEST(MarkupTest, ParsesTagsAndEntitiesAndTreatsAnythingElseAsText) {
  using Runs = std::vector<MarkupRun>;
  EXPECT_EQ(parseMarkup("<thumb> </thumb> <help>路 1&amp;2</help>"),
            (Runs{{" ", {"thumb"}}, {" ", {}}, {"路 1&2", {"help"}}}));
  EXPECT_EQ(parseMarkup("a < b <> c</x> &nbsp;"), (Runs{{"a < b <> c &nbsp;", {}}}));
  EXPECT_EQ(parseMarkup("<a>x<b>y</a>z"), (Runs{{"x", {"a"}}, {"y", {"a", "b"}}, {"z", {}}}));
  EXPECT_TRUE(parseMarkup("").empty());
}

// Escaping text full of tag syntax and entity text inside a tag must give exactly one run equal to
// the original, so nothing in it opened or closed a tag.
TEST(MarkupTest, EscapedServerTextReadsBackAsItselfAndAddsNoTag) {
  const std::string hostile = "<thumb>x</thumb> & \"<b>\" &lt;";
  auto runs = parseMarkup("<help>" + escapeMarkup(hostile) + "</help>");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (MarkupRun{hostile, {"help"}}));
}

TEST(MarkupLabelTest, StylesRunsFromTheBookShowsPicturesAndRunsTapActions) {
  testing::Driver driver;
  auto screen = make<ViewController>();
  driver.show(screen);
  auto label = make<MarkupLabel>(Rect{0, 100, 375, 50});
  screen->view()->addSubview(label);
  int taps = 0;
  auto pin = Image::withBitmap(std::make_shared<base::Bitmap>(20, 20, base::Rgba{0, 0, 0, 255}));
  // Field order is font, colour, strikethrough, image, action: "thumb" turns its run into a
  // picture and "help" gets a counting tap action.
  label->setStyleBook({{"body", {Font::systemFont(18), Color::rgb(0, 1, 0), false, nullptr, {}}},
                       {"thumb", {std::nullopt, std::nullopt, false, pin, {}}},
                       {"help", {std::nullopt, std::nullopt, false, nullptr, [&] { ++taps; }}}});
  label->setTextAlignment(TextAlignment::Center);
  // Expected runs: the thumb's space as a picture, a plain space, and the escaped help text, hence
  // three run views.
  label->setText("<thumb> </thumb> <help>" + escapeMarkup("<b>路</b>") + "</help>");
  driver.settle();
  // The picture run's space is left out, so the text starts with the unstyled space.
  EXPECT_EQ(label->plainText(), " <b>路</b>");
  ASSERT_EQ(label->runViews().size(), 3u);
  EXPECT_TRUE(dynamic_cast<ImageView*>(label->runViews()[0].get()));
  auto* help = dynamic_cast<Label*>(label->runViews()[2].get());
  ASSERT_TRUE(help);
  // The help run sets no font or colour of its own, so it takes the body style's values.
  EXPECT_EQ(help->font(), Font::systemFont(18));
  EXPECT_EQ(help->textColor(), Color::rgb(0, 1, 0));
  EXPECT_TRUE(driver.isTextVisible("<b>路</b>"));
  // Centred: as much room on the left of the first run as on the right of the last.
  double left = label->runViews().front()->frame().x();
  double right = 375 - label->runViews().back()->frame().maxX();
  EXPECT_NEAR(left, right, 1);
  // The tap must reach the help run's action exactly once.
  EXPECT_TRUE(driver.tapText("<b>路</b>"));
  EXPECT_EQ(taps, 1);
}

// Text no style gives a font or colour is drawn in the label's own, as a plain label draws its text; a
// "body" style still overrides them.
TEST(MarkupLabelTest, UnstyledTextTakesTheLabelsOwnFontAndColour) {
  auto label = make<MarkupLabel>(Rect{0, 0, 375, 20});
  EXPECT_EQ(label->font(), Font::systemFont(17));
  EXPECT_EQ(label->textColor(), Color::black());
  // Text is set before the book, and font and colour after it, to check that each setter restyles
  // the runs already parsed.
  label->setText("a<red>b</red>");
  label->setStyleBook({{"red", {std::nullopt, Color::red(), false, nullptr, {}}}});
  label->setFont(Font::systemFont(15));
  label->setTextColor(Color::white(0.11f));
  auto drawn = [&](size_t i) { return dynamic_cast<Label*>(label->runViews().at(i).get()); };
  ASSERT_EQ(label->runViews().size(), 2u);
  EXPECT_EQ(drawn(0)->font(), Font::systemFont(15));
  EXPECT_EQ(drawn(0)->textColor(), Color::white(0.11f));
  EXPECT_EQ(drawn(1)->font(), Font::systemFont(15));
  EXPECT_EQ(drawn(1)->textColor(), Color::red());
  // Replacing the book drops the "red" entry; the body entry now wins over the label's own font
  // and colour.
  label->setStyleBook({{"body", {Font::systemFont(16), Color::black(), false, nullptr, {}}}});
  EXPECT_EQ(drawn(0)->font(), Font::systemFont(16));
  EXPECT_EQ(drawn(0)->textColor(), Color::black());
}

}  // namespace
}  // namespace ui
