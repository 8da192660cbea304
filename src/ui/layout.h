#pragma once

#include <memory>
#include <vector>

#include "ui/geometry.h"

namespace ui {

class View;

enum class Attribute : uint8_t { Left, Right, Top, Bottom, Width, Height, CenterX, CenterY };
enum class Relation : int8_t { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };
enum class Axis : uint8_t { Horizontal, Vertical };

namespace LayoutPriority {
constexpr float Required = 1000;
constexpr float DefaultHigh = 750;  // compression resistance of labels and buttons
constexpr float DefaultLow = 250;   // content hugging of labels and buttons
constexpr float FittingSizeLevel = 50;
}  // namespace LayoutPriority

// A size a view does not have by its content.
constexpr double NoIntrinsicMetric = -1;

// One attribute of one view, as the left-hand or right-hand side of a constraint:
// `label->leftAnchor() == picture->rightAnchor() + 10`.
struct Anchor {
  View* view = nullptr;
  Attribute attribute = Attribute::Left;
};

// multiplier * anchor + constant; without a view it is the constant alone.
struct AnchorExpression {
  Anchor anchor;
  double multiplier = 1;
  double constant = 0;
};

inline AnchorExpression operator*(Anchor a, double m) { return {a, m, 0}; }
inline AnchorExpression operator+(Anchor a, double c) { return {a, 1, c}; }
inline AnchorExpression operator-(Anchor a, double c) { return {a, 1, -c}; }
inline AnchorExpression operator+(AnchorExpression e, double c) { return {e.anchor, e.multiplier, e.constant + c}; }
inline AnchorExpression operator-(AnchorExpression e, double c) { return {e.anchor, e.multiplier, e.constant - c}; }

// first relation multiplier * second + constant, at a priority from 1 to 1000 (required).
struct ConstraintSpec {
  Anchor first;
  Relation relation = Relation::Equal;
  Anchor second;  // second.view == nullptr: a constant
  double multiplier = 1;
  double constant = 0;
  float priority = LayoutPriority::Required;

  ConstraintSpec withPriority(float p) const {
    ConstraintSpec s = *this;
    s.priority = p;
    return s;
  }
};

inline ConstraintSpec makeSpec(Anchor a, Relation r, AnchorExpression e) { return {a, r, e.anchor, e.multiplier, e.constant}; }
inline ConstraintSpec operator==(Anchor a, AnchorExpression e) { return makeSpec(a, Relation::Equal, e); }
inline ConstraintSpec operator>=(Anchor a, AnchorExpression e) { return makeSpec(a, Relation::GreaterThanOrEqual, e); }
inline ConstraintSpec operator<=(Anchor a, AnchorExpression e) { return makeSpec(a, Relation::LessThanOrEqual, e); }
inline ConstraintSpec operator==(Anchor a, Anchor b) { return a == AnchorExpression{b}; }
inline ConstraintSpec operator>=(Anchor a, Anchor b) { return a >= AnchorExpression{b}; }
inline ConstraintSpec operator<=(Anchor a, Anchor b) { return a <= AnchorExpression{b}; }
inline ConstraintSpec operator==(Anchor a, double c) { return a == AnchorExpression{{}, 0, c}; }
inline ConstraintSpec operator>=(Anchor a, double c) { return a >= AnchorExpression{{}, 0, c}; }
inline ConstraintSpec operator<=(Anchor a, double c) { return a <= AnchorExpression{{}, 0, c}; }

// What makeConstraints takes: single constraints and the lists of the helpers below, mixed.
struct ConstraintGroup {
  ConstraintGroup(const ConstraintSpec& spec) : specs{spec} {}
  ConstraintGroup(std::vector<ConstraintSpec> list) : specs(std::move(list)) {}
  std::vector<ConstraintSpec> specs;
};

// All four edges of view at those of `to`, inset (positive insets move inwards).
std::vector<ConstraintSpec> pinEdges(View* view, View* to, EdgeInsets insets = {});
std::vector<ConstraintSpec> pinSize(View* view, Size size);
std::vector<ConstraintSpec> pinCenter(View* view, View* to, Point offset = {});

// An installed constraint. It belongs to the view whose makeConstraints made it and references its two
// views weakly: a constraint whose other view is gone or out of the tree is skipped.
class Constraint {
 public:
  Constraint(const ConstraintSpec& spec, View* owner);

  View* firstItem() const;  // nullptr once the view is gone
  View* secondItem() const;
  Attribute firstAttribute() const { return firstAttribute_; }
  Attribute secondAttribute() const { return secondAttribute_; }
  bool hasSecondItem() const { return hasSecond_; }
  Relation relation() const { return relation_; }
  double multiplier() const { return multiplier_; }
  double constant() const { return constant_; }
  float priority() const { return priority_; }
  View* owner() const { return owner_; }

  // Changing a constant or priority lays the views out again at the next pass.
  void setConstant(double constant);
  void setPriority(float priority);

  // Same views, attributes, relation and multiplier: what updateConstraints matches on.
  bool sameShape(const ConstraintSpec& spec) const;

 private:
  friend class View;
  friend class LayoutSolver;
  void changed();

  View* first_;
  std::weak_ptr<const void> firstAlive_;
  View* second_;
  std::weak_ptr<const void> secondAlive_;
  View* owner_;
  double multiplier_, constant_;
  float priority_;
  Attribute firstAttribute_, secondAttribute_;
  Relation relation_;
  bool hasSecond_;
};

using ConstraintPtr = std::shared_ptr<Constraint>;

namespace detail {
// What the constraint solver has left to its simplex since the counts were last reset (main thread):
// tests check that this does not grow with the length of a list.
struct ExactSolveCounts {
  size_t groups = 0;        // groups of variables the quick way placed wrongly
  size_t largestGroup = 0;  // variables in the largest of them
};
ExactSolveCounts& exactSolveCounts();
}  // namespace detail

}  // namespace ui
