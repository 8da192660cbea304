/*
 * Tests the plain view tree: subview order and reparenting, tag search, hit testing, coordinate
 * conversion through bounds origins and transforms, autoresizing, animation timing on the driver's
 * manual clock, and first-responder handling inside a window. viewAt builds a view with a frame
 * and a tag, so that a subview order can be read back as a list of tags, from back to front.
 */
#include "ui/view.h"

#include <gtest/gtest.h>

#include "ui/control.h"
#include "ui/label.h"
#include "ui/testing/driver.h"
#include "ui/window.h"

namespace ui {
namespace {

ViewPtr viewAt(Rect frame, int tag = 0) {
  auto v = make<View>(frame);
  v->setTag(tag);
  return v;
}

TEST(View, SubviewOrderAndMoves) {
  auto root = viewAt({0, 0, 100, 100});
  auto a = viewAt({}, 1), b = viewAt({}, 2), c = viewAt({}, 3);
  root->addSubview(a);
  root->addSubview(b);
  // Index 0 is the back of the order, so c comes before a and b.
  root->insertSubview(c, 0);
  auto tags = [&] {
    std::vector<int> t;
    for (auto& v : root->subviews()) t.push_back(v->tag());
    return t;
  };
  EXPECT_EQ(tags(), (std::vector<int>{3, 1, 2}));
  root->bringSubviewToFront(c.get());
  EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3}));
  root->sendSubviewToBack(b.get());
  EXPECT_EQ(tags(), (std::vector<int>{2, 1, 3}));
  // b is already a subview of root, so it moves to just above a instead of being added twice:
  // b,a,c becomes a,b,c.
  root->insertSubviewAboveSubview(b, a.get());  // a move within the parent
  EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3}));
  // Likewise c moves to just below a: c,a,b.
  root->insertSubviewBelowSubview(c, a.get());
  EXPECT_EQ(tags(), (std::vector<int>{3, 1, 2}));

  auto other = viewAt({});
  // Adding a to another parent first takes it out of root.
  other->addSubview(a);  // taken from its old parent
  EXPECT_EQ(tags(), (std::vector<int>{3, 2}));
  EXPECT_EQ(a->superview(), other.get());
  a->removeFromSuperview();
  EXPECT_EQ(a->superview(), nullptr);
  EXPECT_TRUE(other->subviews().empty());
}

TEST(View, ViewWithTagSearchesReceiverFirstThenDepthFirstInOrder) {
  auto root = viewAt({}, 7);
  auto first = viewAt({}, 1), deep = viewAt({}, 5), second = viewAt({}, 5);
  root->addSubview(first);
  first->addSubview(deep);
  root->addSubview(second);
  // The receiver's own tag is checked before any subview.
  EXPECT_EQ(root->viewWithTag(7), root);
  EXPECT_EQ(root->viewWithTag(5), deep);  // depth first: inside the first subview before the second
  EXPECT_EQ(second->viewWithTag(5), second);
  EXPECT_EQ(root->viewWithTag(9), nullptr);
}

TEST(View, HitTestFindsTheDeepestShownInteractiveView) {
  auto root = viewAt({0, 0, 300, 300});
  auto back = viewAt({0, 0, 100, 100}, 1);
  auto child = viewAt({10, 10, 50, 50}, 2);
  auto front = viewAt({50, 50, 100, 100}, 3);
  root->addSubview(back);
  back->addSubview(child);
  root->addSubview(front);

  // (20,20) lies in back and, at (20,20) in back's coordinates, in child (10..60); front starts at
  // 50, so child is the deepest view hit.
  EXPECT_EQ(root->hitTest({20, 20}), child.get());
  // (55,55) lies in both back and front.
  EXPECT_EQ(root->hitTest({55, 55}), front.get()) << "the later sibling covers the earlier one";
  // (200,20) lies in root alone; 523: (400,20) lies outside root, so nothing is hit.
  EXPECT_EQ(root->hitTest({200, 20}), root.get());
  EXPECT_EQ(root->hitTest({400, 20}), nullptr);

  child->setHidden(true);
  EXPECT_EQ(root->hitTest({20, 20}), back.get());
  child->setHidden(false);
  // A view with zero alpha is passed over just like a hidden one.
  child->setAlpha(0);
  EXPECT_EQ(root->hitTest({20, 20}), back.get());
  child->setAlpha(1);
  back->setUserInteractionEnabled(false);
  EXPECT_EQ(root->hitTest({20, 20}), root.get()) << "a non-interactive view hides its whole subtree";

  // A subview outside its parent's bounds takes no touches there.
  auto outside = viewAt({150, 150, 50, 50});
  // outside spans 150..200 in front's coordinates, which is 200..250 in root's, beyond front's
  // 100-point bounds.
  front->addSubview(outside);
  EXPECT_EQ(root->hitTest({210, 210}), root.get());
}

TEST(View, ConvertsThroughBoundsOriginsAndTransforms) {
  auto root = viewAt({0, 0, 300, 300});
  auto scroller = viewAt({10, 20, 100, 100});
  // A bounds origin of (0,50) shifts every subview up by 50 on screen.
  scroller->setBounds({{0, 50}, {100, 100}});  // scrolled down by 50
  auto inner = viewAt({5, 60, 20, 20});
  root->addSubview(scroller);
  scroller->addSubview(inner);
  // Inner's origin (5,60) minus the bounds origin (0,50) gives (5,10) in the scroller; adding the
  // scroller's frame origin (10,20) gives (15,30).
  EXPECT_EQ(inner->convertPointToView({0, 0}, root.get()), (Point{15, 30}));
  EXPECT_EQ(root->convertPointToView({15, 30}, inner.get()), (Point{0, 0}));
  EXPECT_EQ(root->hitTest({16, 31}), inner.get());

  auto scaled = viewAt({100, 100, 100, 100});
  root->addSubview(scaled);
  scaled->setTransform(Transform::scale(0.5, 0.5));  // shows 125..175 on screen
  // A null target converts to the top-level coordinates; the scale works around the centre
  // (150,150), so the origin lands at 150 - 25 = 125.
  EXPECT_EQ(scaled->convertPointToView({0, 0}, nullptr), (Point{125, 125}));
  // (120,120) is inside the untransformed frame but outside the scaled area.
  EXPECT_EQ(root->hitTest({120, 120}), root.get());
  EXPECT_EQ(root->hitTest({130, 130}), scaled.get());
}

TEST(View, AutoresizingFollowsTheSuperviewsSize) {
  auto root = viewAt({0, 0, 100, 100});
  auto fill = viewAt({10, 10, 80, 80});
  fill->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  auto pinnedRight = viewAt({70, 0, 20, 20});
  pinnedRight->setAutoresizingMask(FlexibleLeftMargin);
  auto centred = viewAt({40, 40, 20, 20});
  centred->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
  auto fixed = viewAt({10, 10, 20, 20});
  for (auto& v : {fill, pinnedRight, centred, fixed}) root->addSubview(v);

  // Root grows by 100 in width and 200 in height. fill takes all of it (180 by 280), pinnedRight's
  // left margin takes the 100 (x 170), centred splits it between its margins (x 40+50 = 90, y
  // 40+100 = 140), and fixed stays where it is.
  root->setFrame({0, 0, 200, 300});
  EXPECT_EQ(fill->frame(), (Rect{10, 10, 180, 280}));
  EXPECT_EQ(pinnedRight->frame(), (Rect{170, 0, 20, 20}));
  EXPECT_EQ(centred->frame(), (Rect{90, 140, 20, 20}));
  EXPECT_EQ(fixed->frame(), (Rect{10, 10, 20, 20}));
}

TEST(View, AnimationShowsFinalValuesAtOnceAndCompletesAfterItsDuration) {
  testing::Driver driver;  // installs a manual clock
  auto v = viewAt({0, 0, 10, 10});
  bool done = false;
  // The two times add up to 0.4 seconds before the completion runs.
  View::animate(0.3, 0.1, [&] { v->setAlpha(0); v->setTransform(Transform::scale(0.5, 0.5)); },
                [&](bool finished) { done = finished; });
  // Final values are set at once, not stepped over time.
  EXPECT_EQ(v->alpha(), 0);
  EXPECT_EQ(v->transform(), Transform::scale(0.5, 0.5));
  driver.advance(0.39);
  EXPECT_FALSE(done);
  // The clock now reaches 0.4, and the completion receives finished = true.
  driver.advance(0.01);
  EXPECT_TRUE(done);
}

class Field : public View {
 public:
  bool canBecomeFirstResponder() const override { return true; }
};

TEST(View, FirstResponderIsKeptByTheWindowAndResignedByEndEditingAndRemoval) {
  testing::Driver driver;
  auto window = make<Window>();
  auto form = make<View>(Rect{0, 0, 100, 100});
  auto field = make<Field>();
  auto plain = make<View>();
  window->addSubview(form);
  form->addSubview(field);
  form->addSubview(plain);

  EXPECT_FALSE(plain->becomeFirstResponder());
  EXPECT_TRUE(field->becomeFirstResponder());
  EXPECT_TRUE(field->isFirstResponder());
  // endEditing returns true only when the first responder is in the receiver's subtree, and it
  // resigns it.
  EXPECT_FALSE(plain->endEditing(false)) << "the responder is not under it";
  EXPECT_TRUE(form->endEditing(false));
  EXPECT_FALSE(field->isFirstResponder());

  ASSERT_TRUE(field->becomeFirstResponder());
  // Taking the responder's subtree out of the window clears the window's first responder.
  form->removeFromSuperview();
  EXPECT_EQ(window->firstResponder(), nullptr);
  // A view outside any window cannot become first responder.
  EXPECT_FALSE(make<Field>()->becomeFirstResponder()) << "outside a window";
}

}  // namespace
}  // namespace ui
