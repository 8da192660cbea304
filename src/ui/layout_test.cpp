/*
 * Tests of constraint layout: each test builds views under a fixed 320 by 480 root, installs
 * constraints with makeConstraints and the pin helpers, calls layoutIfNeeded and compares the
 * resulting frames with values worked out by hand. Labels use a 10-point system font, so every
 * expected width and height follows from character and line counts. Constraints may be made in any
 * order and across several makeConstraints calls on one view; layout is only read after
 * layoutIfNeeded, and a changed frame, text, priority or constant shows up only at the next such
 * call. One test resets detail::exactSolveCounts before laying out, so the counts it compares are
 * those of that pass alone.
 */
#include "ui/layout.h"

#include <gtest/gtest.h>

#include "ui/button.h"
#include "ui/label.h"
#include "ui/scroll_view.h"
#include "ui/view.h"

namespace ui {
namespace {

// A frame-laid-out root, as a screen's view is.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { setTextMeasurer(nullptr); }
  // Adds a plain view to parent, or to the root when parent is null, and returns it so its
  // constraints can name it.
  ViewPtr add(ViewPtr parent = nullptr) {
    auto v = make<View>();
    (parent ? parent : root)->addSubview(v);
    return v;
  }
  // Labels get the 10-point font so that every width is 5 times the character count and a single
  // line is 12 high, which all expected frames below rely on.
  std::shared_ptr<Label> label(const std::string& text, ViewPtr parent = nullptr) {
    auto l = make<Label>();
    l->setText(text);
    l->setFont(Font::systemFont(10));  // an ASCII character is 5 points wide, a line 12 high
    (parent ? parent : root)->addSubview(l);
    return l;
  }
  // The root has a frame and no constraints of its own, so constrained children resolve against a
  // fixed 320 by 480 box.
  ViewPtr root = make<View>(Rect{0, 0, 320, 480});
};

// Traced: a is 100 by 40 at (20,30); b starts at a's left 20, sits at a's bottom 70 plus 5 = 75
// and ends at root centre 160, so it is 140 wide; c starts at 140+20+10 = 170, is half of 140 = 70
// wide, and centring a 20-high box on b's centre 95 gives top 85.
TEST_F(LayoutTest, PinsSizesAndCentresInDependencyOrder) {
  auto a = add(), b = add(), c = add();
  // Made in reverse order of dependency: c needs b, b needs a.
  c->makeConstraints({c->leftAnchor() == b->rightAnchor() + 10, c->centerYAnchor() == b->centerYAnchor(),
                      c->widthAnchor() == b->widthAnchor() * 0.5, c->heightAnchor() == 20});
  b->makeConstraints({b->leftAnchor() == a->leftAnchor(), b->topAnchor() == a->bottomAnchor() + 5,
                      b->rightAnchor() == root->centerXAnchor(), b->heightAnchor() == a->heightAnchor()});
  a->makeConstraints({pinSize(a.get(), {100, 40}), a->leftAnchor() == root->leftAnchor() + 20,
                      a->topAnchor() == root->topAnchor() + 30});
  root->layoutIfNeeded();
  EXPECT_EQ(a->frame(), (Rect{20, 30, 100, 40}));
  EXPECT_EQ(b->frame(), (Rect{20, 75, 140, 40}));
  EXPECT_EQ(c->frame(), (Rect{170, 85, 70, 20}));
  // Making constraints on a view turns off its own autoresizing translation.
  EXPECT_FALSE(a->translatesAutoresizingMaskIntoConstraints());

  auto centred = add();
  centred->makeConstraints({pinCenter(centred.get(), root.get()), pinSize(centred.get(), {50, 50})});
  auto filled = add();
  // The resulting frame shows the insets read as top 10, left 20, bottom 30, right 40: x 20, y 10,
  // width 320-20-40 = 260, height 480-10-30 = 440.
  filled->makeConstraints({pinEdges(filled.get(), root.get(), {10, 20, 30, 40})});
  root->layoutIfNeeded();
  EXPECT_EQ(centred->frame(), (Rect{135, 215, 50, 50}));
  EXPECT_EQ(filled->frame(), (Rect{20, 10, 260, 440}));
}

// "ab" is only 10 wide, so the required minimum of 60 wins; the badge "NEW" is 15 wide, starts at
// 10+60+10 = 80 and is centred on the name's centre 25, giving top 15.
TEST_F(LayoutTest, AtLeastWidthGrowsWithItsText) {
  auto name = label("ab");
  auto badge = label("NEW");
  name->makeConstraints({name->leftAnchor() == root->leftAnchor() + 10, name->topAnchor() == root->topAnchor() + 10,
                         name->heightAnchor() == 30, name->widthAnchor() >= 60});
  badge->makeConstraints({badge->leftAnchor() == name->rightAnchor() + 10, badge->centerYAnchor() == name->centerYAnchor(),
                          badge->heightAnchor() == 20});
  root->layoutIfNeeded();
  EXPECT_EQ(name->frame(), (Rect{10, 10, 60, 30})) << "short text: the minimum";
  EXPECT_EQ(badge->frame(), (Rect{80, 15, 15, 20})) << "the badge follows, its width from its text";

  // 27 characters are 135 wide, above the 60 minimum, so the badge moves to 10+135+10 = 155.
  name->setText("a much longer merchant name");  // 27 characters
  root->layoutIfNeeded();
  EXPECT_EQ(name->frame(), (Rect{10, 10, 135, 30}));
  EXPECT_EQ(badge->frame().x(), 155);
}

// The time is 16 characters and the status 35; status ends at 200 and must start at or after 80+10
// = 90, so one of them must shrink, and status yields because its resistance of 749 is below the
// time's default 750, leaving it 110 wide.
TEST_F(LayoutTest, RequiredInequalityWinsOverCompressionResistance) {
  // A status label kept at least 10 points right of the time label: when both do not fit, the label
  // that resists less is squeezed rather than overlapping.
  auto time = label("2015-01-01 10:00");  // 80 wide
  auto status = label("waiting for payment from the member");  // 175 wide
  time->makeConstraints({time->leftAnchor() == root->leftAnchor(), time->topAnchor() == root->topAnchor()});
  status->makeConstraints({status->rightAnchor() == root->leftAnchor() + 200, status->topAnchor() == time->topAnchor(),
                           status->leftAnchor() >= time->rightAnchor() + 10});
  status->setContentCompressionResistancePriority(749, Axis::Horizontal);
  root->layoutIfNeeded();
  EXPECT_EQ(time->frame(), (Rect{0, 0, 80, 12}));
  EXPECT_EQ(status->frame(), (Rect{90, 0, 110, 12}));
}

// "left" is 20 wide and "right" 25, and the two must fill 320; the view with the lower hugging
// priority takes the 275 spare points.
TEST_F(LayoutTest, LowerHuggingPriorityStretches) {
  auto left = label("left"), right = label("right");
  left->makeConstraints({left->leftAnchor() == root->leftAnchor(), left->topAnchor() == root->topAnchor()});
  right->makeConstraints({right->leftAnchor() == left->rightAnchor(), right->rightAnchor() == root->rightAnchor(),
                          right->topAnchor() == root->topAnchor()});
  left->setContentHuggingPriority(249, Axis::Horizontal);
  root->layoutIfNeeded();
  EXPECT_EQ(right->frame().width(), 25) << "hugs its text";
  EXPECT_EQ(left->frame().width(), 295) << "takes the rest";

  // At 251 the left label hugs harder than the right one's default 250, so the spare space moves
  // to the right label: 320-20 = 300.
  left->setContentHuggingPriority(251, Axis::Horizontal);
  root->layoutIfNeeded();
  EXPECT_EQ(left->frame().width(), 20);
  EXPECT_EQ(right->frame().width(), 300);
}

// The width of 100 is only wanted at 750; with the left edge at 300 the required right edge at or
// before 320 leaves 20, and once the root is 500 wide the full 100 fits.
TEST_F(LayoutTest, OptionalConstraintGivesWayToARequiredOne) {
  auto v = add();
  v->makeConstraints({v->leftAnchor() == root->leftAnchor() + 300, v->topAnchor() == root->topAnchor(),
                      v->heightAnchor() == 10, (v->widthAnchor() == 100).withPriority(750),
                      v->rightAnchor() <= root->rightAnchor()});
  root->layoutIfNeeded();
  EXPECT_EQ(v->frame(), (Rect{300, 0, 20, 10}));
  root->setFrame({0, 0, 500, 480});
  root->layoutIfNeeded();
  EXPECT_EQ(v->frame(), (Rect{300, 0, 100, 10}));
}

// The picture spans 10 to 90, centre 50: name fills 10 to 50 and price 50 to 90; name runs from
// 90+13 = 103 to 320-13 = 307, width 204, while price has no right edge and takes its text width
// of 4 characters, 20.
TEST_F(LayoutTest, CentreYAsAnEdge) {
  // A row: name above the picture's vertical centre, price below it.
  auto picture = add();
  picture->makeConstraints({picture->leftAnchor() == root->leftAnchor() + 10, picture->topAnchor() == root->topAnchor() + 10,
                            pinSize(picture.get(), {80, 80})});
  auto name = label("name"), price = label("9.90");
  name->makeConstraints({name->topAnchor() == picture->topAnchor(), name->bottomAnchor() == picture->centerYAnchor(),
                         name->leftAnchor() == picture->rightAnchor() + 13, name->rightAnchor() == root->rightAnchor() - 13});
  price->makeConstraints({price->topAnchor() == picture->centerYAnchor(), price->bottomAnchor() == picture->bottomAnchor(),
                          price->leftAnchor() == name->leftAnchor()});
  root->layoutIfNeeded();
  EXPECT_EQ(name->frame(), (Rect{103, 10, 204, 40}));
  EXPECT_EQ(price->frame(), (Rect{103, 50, 20, 40}));
}

// Three equal widths plus two gaps of 5 fill 10 to 308, so 3w = 288 and each column is 96,
// starting at 10, 111 and 212.
TEST_F(LayoutTest, ThreeEqualColumns) {
  auto a = add(), b = add(), c = add();
  for (auto& v : {a, b, c}) v->makeConstraints({v->topAnchor() == root->topAnchor(), v->heightAnchor() == 20});
  a->makeConstraints({a->leftAnchor() == root->leftAnchor() + 10});
  b->makeConstraints({b->leftAnchor() == a->rightAnchor() + 5, b->widthAnchor() == a->widthAnchor()});
  c->makeConstraints({c->leftAnchor() == b->rightAnchor() + 5, c->widthAnchor() == b->widthAnchor(),
                      c->rightAnchor() == root->rightAnchor() - 12});
  root->layoutIfNeeded();
  EXPECT_EQ(a->frame(), (Rect{10, 0, 96, 20}));
  EXPECT_EQ(b->frame(), (Rect{111, 0, 96, 20}));
  EXPECT_EQ(c->frame(), (Rect{212, 0, 96, 20}));

  // Labels with different texts are made equal all the same.
  auto old = label("old price 100"), now = label("12");
  old->makeConstraints({old->leftAnchor() == root->leftAnchor(), old->topAnchor() == root->topAnchor() + 30});
  now->makeConstraints({now->leftAnchor() == old->rightAnchor(), now->rightAnchor() == root->rightAnchor(),
                        now->topAnchor() == old->topAnchor(), now->widthAnchor() == old->widthAnchor()});
  // Equal width beats both labels' text widths (65 and 10), so each is half of 320; the height
  // still comes from the text, one 12-point line.
  root->layoutIfNeeded();
  EXPECT_EQ(old->frame().width(), 160);
  EXPECT_EQ(now->frame(), (Rect{160, 30, 160, 12}));
}

TEST_F(LayoutTest, RemakeReplacesUpdateChangesAndRemoveDropsConstraints) {
  auto v = add();
  v->makeConstraints({v->leftAnchor() == root->leftAnchor(), v->topAnchor() == root->topAnchor(), pinSize(v.get(), {10, 10})});
  root->layoutIfNeeded();
  EXPECT_EQ(v->frame(), (Rect{0, 0, 10, 10}));

  // remakeConstraints discards the earlier four and installs these: right edge, bottom edge and
  // the two size constraints of pinSize.
  v->remakeConstraints({v->rightAnchor() == root->rightAnchor(), v->bottomAnchor() == root->bottomAnchor(),
                        pinSize(v.get(), {30, 40})});
  EXPECT_EQ(v->constraints().size(), 4u);
  root->layoutIfNeeded();
  EXPECT_EQ(v->frame(), (Rect{290, 440, 30, 40}));

  // Both specs match an installed constraint by shape, so only constants change: x = 320-5-30 =
  // 285 and y = 480-60 = 420.
  v->updateConstraints({v->rightAnchor() == root->rightAnchor() - 5, v->heightAnchor() == 60});
  EXPECT_EQ(v->constraints().size(), 4u) << "same shapes: constants changed in place";
  root->layoutIfNeeded();
  EXPECT_EQ(v->frame(), (Rect{285, 420, 30, 60}));

  auto handles = v->constraints();
  // Index 2 is the width only because of the order the remake installed them in; with the right
  // edge at 315 a width of 50 puts x at 265.
  handles[2]->setConstant(50);  // the width
  root->layoutIfNeeded();
  EXPECT_EQ(v->frame(), (Rect{265, 420, 50, 60}));

  v->removeConstraints();
  EXPECT_TRUE(v->constraints().empty());
  // A handle kept by the caller outlives removal but no longer has an owner.
  EXPECT_EQ(handles[0]->owner(), nullptr);
}

// Rows are 50 high with 10 between, so row i starts at 60i and row 9 spans 540 to 590; the content
// ends 20 below it, at 610, which becomes the scroll view's content height.
TEST_F(LayoutTest, ScrollContentSizeComesFromTheContentViewsConstraints) {
  auto scroll = make<ScrollView>(Rect{0, 0, 320, 400});
  root->addSubview(scroll);
  auto content = make<View>();
  scroll->addSubview(content);
  content->makeConstraints({pinEdges(content.get(), scroll.get()), content->widthAnchor() == scroll->widthAnchor()});
  View* above = nullptr;
  std::vector<ViewPtr> rows;
  for (int i = 0; i < 10; ++i) {
    auto row = add(content);
    row->makeConstraints({row->leftAnchor() == content->leftAnchor() + 10, row->rightAnchor() == content->rightAnchor() - 10,
                          row->heightAnchor() == 50,
                          above ? row->topAnchor() == above->bottomAnchor() + 10 : row->topAnchor() == content->topAnchor()});
    above = row.get();
    rows.push_back(row);
  }
  content->makeConstraints({content->bottomAnchor() == above->bottomAnchor() + 20});
  root->layoutIfNeeded();
  EXPECT_EQ(scroll->contentSize(), (Size{320, 610}));
  EXPECT_EQ(content->frame(), (Rect{0, 0, 320, 610}));
  EXPECT_EQ(rows[9]->frame(), (Rect{10, 540, 300, 50}));

  // Scrolling moves nothing within the content.
  scroll->setContentOffset({0, 100});
  // The content offset shifts what is shown, not the content frames: row 9 stays at 540 inside the
  // content, and at offset 100 it appears at 440 in root coordinates.
  scroll->setNeedsLayout();
  root->layoutIfNeeded();
  EXPECT_EQ(content->frame(), (Rect{0, 0, 320, 610}));
  EXPECT_EQ(rows[9]->convertPointToView({0, 0}, root.get()), (Point{10, 440}));
}

// At width 50, "aaaa bbbb" takes 45 points and adding " cccc" would need 70, so the text breaks
// into two lines of 12 and the view below starts at 24.
TEST_F(LayoutTest, WrappingLabelTakesItsHeightAtItsWidth) {
  auto text = label("aaaa bbbb cccc dddd");  // 95 points on one line
  text->setNumberOfLines(0);
  auto below = add();
  text->makeConstraints({text->leftAnchor() == root->leftAnchor(), text->topAnchor() == root->topAnchor(),
                         text->widthAnchor() == 50});
  below->makeConstraints({below->topAnchor() == text->bottomAnchor(), below->leftAnchor() == root->leftAnchor(),
                          pinSize(below.get(), {10, 10})});
  root->layoutIfNeeded();
  EXPECT_EQ(text->frame(), (Rect{0, 0, 50, 24})) << "two lines of two words";
  EXPECT_EQ(below->frame().y(), 24);
}

// A list in one container, as a merchant's set menus are: every row a name 40 high and as wide as its
// text, a price beside it that must end 10 before the row's edge, and under them a wrapping note at
// least 30 high that ends the row; the next row starts 2 below. Each row's inside is decided on its own,
// so the work left to the exact solver does not grow with the list.
TEST_F(LayoutTest, TheRowsOfALongListAreDecidedEachOnItsOwn) {
  struct Row {
    ViewPtr row;
    std::shared_ptr<Label> name, price, note;
  };
  // Replaces the fixture's root, so views from a previous call are not laid out with the new list;
  // the counts are reset just before layout, making them count this list alone.
  auto layList = [&](int count) {
    root = make<View>(Rect{0, 0, 320, 480});
    auto list = add();
    list->makeConstraints({list->leftAnchor() == root->leftAnchor(), list->rightAnchor() == root->rightAnchor(),
                           list->topAnchor() == root->topAnchor() + 100});
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
      Row r;
      r.row = add(list);
      View* row = r.row.get();
      // Every other name is 280 wide and leaves the price 10 points: the price gives way.
      r.name = label(i % 2 ? std::string(56, 'n') : "name", r.row);
      r.price = label("9.90", r.row);
      r.price->setContentCompressionResistancePriority(LayoutPriority::DefaultHigh - 1, Axis::Horizontal);
      r.note = label("note", r.row);
      r.note->setNumberOfLines(0);
      row->makeConstraints({row->leftAnchor() == list->leftAnchor(), row->rightAnchor() == list->rightAnchor(),
                            rows.empty() ? row->topAnchor() == list->topAnchor()
                                         : row->topAnchor() == rows.back().row->bottomAnchor() + 2,
                            row->bottomAnchor() == r.note->bottomAnchor()});
      r.name->makeConstraints({r.name->topAnchor() == row->topAnchor(), r.name->leftAnchor() == row->leftAnchor() + 10,
                               r.name->heightAnchor() == 40});
      r.price->makeConstraints({r.price->topAnchor() == r.name->topAnchor(), r.price->bottomAnchor() == r.name->bottomAnchor(),
                                r.price->leftAnchor() == r.name->rightAnchor() + 10,
                                r.price->rightAnchor() <= row->rightAnchor() - 10});
      r.note->makeConstraints({r.note->topAnchor() == r.name->bottomAnchor() + 1, r.note->leftAnchor() == r.name->leftAnchor(),
                               r.note->rightAnchor() == row->rightAnchor() - 10, r.note->heightAnchor() >= 30});
      rows.push_back(r);
    }
    list->makeConstraints({list->bottomAnchor() == rows.back().row->bottomAnchor()});
    detail::exactSolveCounts() = {};
    root->layoutIfNeeded();
    EXPECT_EQ(list->frame(), (Rect{0, 100, 320, count * 73.0 - 2}));
    return rows;
  };

  auto few = layList(2);
  const auto fewCounts = detail::exactSolveCounts();
  auto many = layList(400);
  // With 400 rows the 200 odd ones each need one group, and the largest group must be no bigger
  // than in the two-row list, so the work per group does not depend on length.
  EXPECT_EQ(detail::exactSolveCounts().groups, 200u) << "one small group for each row whose price gives way";
  EXPECT_EQ(detail::exactSolveCounts().largestGroup, fewCounts.largestGroup);
  for (const auto* rows : {&few, &many}) {
    const Row& last = rows->back();
    // The last row's index is odd in both lists (1 and 399), so it shows the squeezed price; row 0
    // is even, its price at 10+20+10 = 40 with its full 20.
    EXPECT_EQ(last.row->frame(), (Rect{0, (rows->size() - 1) * 73.0, 320, 71}));
    EXPECT_EQ(last.name->frame(), (Rect{10, 0, 280, 40}));
    EXPECT_EQ(last.price->frame(), (Rect{300, 0, 10, 40})) << "squeezed to the room left";
    EXPECT_EQ(last.note->frame(), (Rect{10, 41, 300, 30})) << "one line of text, at least 30 high";
    EXPECT_EQ((*rows)[0].price->frame(), (Rect{40, 0, 20, 40}));
  }
}

// "OK" is 10 by 12; the insets read as top 2, left 4, bottom 2, right 4 give 4+10+4 = 18 by 2+12+2
// = 16, and "Cancel" gives 30+8 = 38.
TEST_F(LayoutTest, ButtonsAreSizedByTitleImageAndInsets) {
  auto button = make<Button>();
  root->addSubview(button);
  button->setTitle("OK", ControlStateNormal);
  button->titleLabel()->setFont(Font::systemFont(10));
  button->setContentEdgeInsets({2, 4, 2, 4});
  button->makeConstraints({button->leftAnchor() == root->leftAnchor(), button->topAnchor() == root->topAnchor()});
  root->layoutIfNeeded();
  EXPECT_EQ(button->frame(), (Rect{0, 0, 18, 16}));
  EXPECT_EQ(button->titleLabel()->frame(), (Rect{4, 2, 10, 12}));
  button->setTitle("Cancel", ControlStateNormal);
  root->layoutIfNeeded();
  EXPECT_EQ(button->frame().width(), 38);
}

TEST_F(LayoutTest, ContradictionsAndGoneViewsDoNotBreakTheRest) {
  auto v = add(), w = add();
  // Two required widths of 10 and 20 cannot both hold; the test only requires that the rest, v's
  // position and w's dependence on v's right edge, still lays out.
  v->makeConstraints({v->leftAnchor() == root->leftAnchor(), v->topAnchor() == root->topAnchor(),
                      v->widthAnchor() == 10, v->widthAnchor() == 20, v->heightAnchor() == 10});
  w->makeConstraints({w->leftAnchor() == v->rightAnchor(), w->topAnchor() == root->topAnchor(), pinSize(w.get(), {5, 5})});
  root->layoutIfNeeded();
  EXPECT_EQ(v->frame().x(), 0);
  EXPECT_EQ(w->frame().x(), v->frame().maxX());

  // A constraint to a view that has left the tree is skipped; one to a destroyed view too.
  auto anchor = add();
  anchor->setFrame({100, 100, 10, 10});
  auto follower = add();
  follower->makeConstraints({follower->leftAnchor() == anchor->rightAnchor(), follower->topAnchor() == anchor->topAnchor(),
                             pinSize(follower.get(), {5, 5})});
  root->layoutIfNeeded();
  EXPECT_EQ(follower->frame(), (Rect{110, 100, 5, 5}));
  // The anchor is placed by frame, yet the follower's constraints read that frame on each pass:
  // its right edge 210 becomes the follower's left.
  anchor->setFrame({200, 100, 10, 10});  // a frame-laid-out view that constraints read moves them
  root->layoutIfNeeded();
  EXPECT_EQ(follower->frame(), (Rect{210, 100, 5, 5}));
  anchor->removeFromSuperview();
  anchor.reset();
  // After the anchor leaves the tree and is destroyed, constraints naming it are skipped, so only
  // the follower's own size of 5 by 5 remains certain.
  root->setNeedsLayout();
  root->layoutIfNeeded();
  EXPECT_EQ(follower->frame().size, (Size{5, 5}));
}

TEST_F(LayoutTest, NestedConstrainedViewsAndFrameLaidOutIslands) {
  // A constrained card holding constrained labels, and a frame-laid-out panel in it that holds a
  // constrained label of its own.
  auto card = add();
  card->makeConstraints({pinEdges(card.get(), root.get(), {10, 10, 10, 10})});
  auto title = label("title", card);
  title->makeConstraints({title->leftAnchor() == card->leftAnchor() + 5, title->topAnchor() == card->topAnchor() + 5});
  // The panel starts 0 wide in a card that is still 0 wide, so the flexible width adds the card's
  // growth: 300, then 400 when the root widens to 420.
  auto panel = make<View>(Rect{0, 100, 0, 50});  // grows with the card from its zero size
  panel->setAutoresizingMask(FlexibleWidth);
  card->addSubview(panel);
  auto inPanel = label("x", panel);
  // A constrained label inside a frame-laid-out panel: its right edge at the panel's 300 puts the
  // 5-wide "x" at 295, then 395.
  inPanel->makeConstraints({inPanel->rightAnchor() == panel->rightAnchor(), inPanel->topAnchor() == panel->topAnchor()});
  root->layoutIfNeeded();
  EXPECT_EQ(card->frame(), (Rect{10, 10, 300, 460}));
  EXPECT_EQ(title->frame(), (Rect{5, 5, 25, 12}));
  EXPECT_EQ(inPanel->frame(), (Rect{295, 0, 5, 12}));

  root->setFrame({0, 0, 420, 480});
  root->layoutIfNeeded();
  EXPECT_EQ(card->frame().width(), 400);
  EXPECT_EQ(panel->frame().width(), 400) << "follows the card by its autoresizing mask";
  EXPECT_EQ(inPanel->frame().x(), 395);
}

TEST_F(LayoutTest, AGoodsRowCombiningTheKinds) {
  auto row = add();
  row->makeConstraints({row->leftAnchor() == root->leftAnchor(), row->rightAnchor() == root->rightAnchor(),
                        row->topAnchor() == root->topAnchor(), row->heightAnchor() == 100});
  auto picture = add(row);
  picture->makeConstraints({picture->leftAnchor() == row->leftAnchor() + 10, picture->centerYAnchor() == row->centerYAnchor(),
                            pinSize(picture.get(), {80, 80})});
  // At width 204 a line holds 40 characters: eight 4-letter words take 39, so the 13 words fit on
  // two lines, 24 high, whose bottom 34 keeps above the picture centre 50.
  auto name = label("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm", row);  // 64 characters
  name->setNumberOfLines(2);
  name->makeConstraints({name->leftAnchor() == picture->rightAnchor() + 13, name->rightAnchor() == row->rightAnchor() - 13,
                         name->topAnchor() == picture->topAnchor(), name->bottomAnchor() <= picture->centerYAnchor()});
  auto oldPrice = label("9.00", row), newPrice = label("123.50", row);
  // Both prices share the span 103 to 307 at equal widths, so each is 102, above the 60 minimum;
  // the second price's centre equals the first's, so both start at 50.
  oldPrice->makeConstraints({oldPrice->leftAnchor() == name->leftAnchor(), oldPrice->topAnchor() == picture->centerYAnchor(),
                             oldPrice->widthAnchor() >= 60});
  newPrice->makeConstraints({newPrice->leftAnchor() == oldPrice->rightAnchor(), newPrice->rightAnchor() == name->rightAnchor(),
                             newPrice->widthAnchor() == oldPrice->widthAnchor(),
                             newPrice->centerYAnchor() == oldPrice->centerYAnchor()});
  root->layoutIfNeeded();
  EXPECT_EQ(picture->frame(), (Rect{10, 10, 80, 80}));
  EXPECT_EQ(name->frame(), (Rect{103, 10, 204, 24})) << "two lines of wrapped text";
  EXPECT_EQ(oldPrice->frame(), (Rect{103, 50, 102, 12}));
  EXPECT_EQ(newPrice->frame(), (Rect{205, 50, 102, 12}));
}

}  // namespace
}  // namespace ui
