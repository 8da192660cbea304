#include "ui/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "base/log.h"
#include "ui/simplex.h"
#include "ui/text.h"
#include "ui/view.h"

namespace ui {

// ---------------------------------------------------------------- constraints

Constraint::Constraint(const ConstraintSpec& s, View* owner)
    : first_(s.first.view),
      second_(s.second.view),
      owner_(owner),
      multiplier_(s.second.view ? s.multiplier : 0),
      constant_(s.constant),
      priority_(std::clamp(s.priority, 1.0f, LayoutPriority::Required)),
      firstAttribute_(s.first.attribute),
      secondAttribute_(s.second.attribute),
      relation_(s.relation),
      hasSecond_(s.second.view != nullptr) {
  if (first_) firstAlive_ = first_->weak_from_this();
  if (second_) secondAlive_ = second_->weak_from_this();
}

View* Constraint::firstItem() const { return first_ && !firstAlive_.expired() ? first_ : nullptr; }
View* Constraint::secondItem() const { return second_ && !secondAlive_.expired() ? second_ : nullptr; }

void Constraint::setConstant(double constant) {
  if (constant == constant_) return;
  constant_ = constant;
  changed();
}

void Constraint::setPriority(float priority) {
  priority = std::clamp(priority, 1.0f, LayoutPriority::Required);
  if (priority == priority_) return;
  priority_ = priority;
  changed();
}

void Constraint::changed() {
  if (owner_) owner_->constraintsChanged();
}

bool Constraint::sameShape(const ConstraintSpec& s) const {
  return first_ == s.first.view && firstAttribute_ == s.first.attribute && relation_ == s.relation &&
         second_ == s.second.view && (!hasSecond_ || (secondAttribute_ == s.second.attribute && multiplier_ == s.multiplier));
}

std::vector<ConstraintSpec> pinEdges(View* view, View* to, EdgeInsets insets) {
  return {view->leftAnchor() == to->leftAnchor() + insets.left, view->topAnchor() == to->topAnchor() + insets.top,
          view->rightAnchor() == to->rightAnchor() - insets.right,
          view->bottomAnchor() == to->bottomAnchor() - insets.bottom};
}

std::vector<ConstraintSpec> pinSize(View* view, Size size) {
  return {view->widthAnchor() == size.width, view->heightAnchor() == size.height};
}

std::vector<ConstraintSpec> pinCenter(View* view, View* to, Point offset) {
  return {view->centerXAnchor() == to->centerXAnchor() + offset.x, view->centerYAnchor() == to->centerYAnchor() + offset.y};
}

std::vector<ConstraintPtr> View::makeConstraints(std::initializer_list<ConstraintGroup> groups) {
  std::vector<ConstraintPtr> made;
  setTranslatesAutoresizingMaskIntoConstraints(false);
  for (const ConstraintGroup& group : groups) {
    for (const ConstraintSpec& spec : group.specs) {
      if (!spec.first.view) continue;
      made.push_back(std::make_shared<Constraint>(spec, this));
      constraints_.push_back(made.back());
    }
  }
  constraintsChanged();
  return made;
}

std::vector<ConstraintPtr> View::remakeConstraints(std::initializer_list<ConstraintGroup> groups) {
  removeConstraints();
  return makeConstraints(groups);
}

std::vector<ConstraintPtr> View::updateConstraints(std::initializer_list<ConstraintGroup> groups) {
  std::vector<ConstraintPtr> result;
  setTranslatesAutoresizingMaskIntoConstraints(false);
  for (const ConstraintGroup& group : groups) {
    for (const ConstraintSpec& spec : group.specs) {
      if (!spec.first.view) continue;
      auto it = std::find_if(constraints_.begin(), constraints_.end(), [&](auto& c) { return c->sameShape(spec); });
      if (it != constraints_.end()) {
        (*it)->setConstant(spec.constant);
        (*it)->setPriority(spec.priority);
        result.push_back(*it);
      } else {
        result.push_back(std::make_shared<Constraint>(spec, this));
        constraints_.push_back(result.back());
      }
    }
  }
  constraintsChanged();
  return result;
}

void View::removeConstraints() {
  if (constraints_.empty()) return;
  for (auto& c : constraints_) c->owner_ = nullptr;
  constraints_.clear();
  constraintsChanged();
}

void View::removeConstraint(const ConstraintPtr& constraint) {
  auto it = std::find(constraints_.begin(), constraints_.end(), constraint);
  if (it == constraints_.end()) return;
  (*it)->owner_ = nullptr;
  constraints_.erase(it);
  constraintsChanged();
}

// ---------------------------------------------------------------- the solver
//
// One solve places the constrained views under one frame-laid-out view (the island's root), in the
// root's bounds coordinates. Each constrained view has four unknowns: its x and y in its superview's
// bounds, its width and its height. Positions are relative, so the inside of a row of a list is decided
// in the row's own coordinates, whatever the row's place in the list.
//  1. Required equalities with a single unknown left are solved one after another, in dependency order
//     (pins, sizes, centres): linear in the number of constraints.
//  2. What is left is split into independent groups. Each group is first completed greedily: free
//     widths, then heights (at the width found), take the content's size, anything else 0 (a position:
//     the superview's origin), each kept within the required bounds that name it alone; step 1
//     continues after each choice.
//  3. Only a group whose greedy result breaks a constraint, or moves a content size from where its
//     bounds allow it to be, is solved again, by the simplex, which weighs inequalities and priorities
//     exactly. A required constraint that contradicts the ones before it is left out, and the simplex
//     goes on with the rest.

detail::ExactSolveCounts& detail::exactSolveCounts() {
  static ExactSolveCounts counts;
  return counts;
}

class LayoutSolver {
 public:
  static void solve(View& root);

 private:
  enum VarKind : uint8_t { kX, kY, kW, kH, kContentW, kContentH };
  struct Node {
    View* view = nullptr;
    int parent = -1;              // node of the superview; -1 for the root and views outside the island
    int origin = -1;              // the nearest placed ancestor, whose position this one's is measured from
    bool unknown = false;         // placed by this solve
    int xVar = -1, yVar = -1;     // placed views: the position in the superview's bounds
    double xOff = 0, yOff = 0;    // the rest of the position: from origin's, or in island coordinates
    int wVar = -1, hVar = -1;     // -1 for a fixed size
    double w = 0, h = 0;
    int contentW = -1, contentH = -1;
    Rect placed;                  // the rounded result, in island coordinates
  };
  struct Var {
    int node;
    VarKind kind;
  };
  struct Term {
    int var;
    double coef;
  };
  struct Row {
    uint32_t first = 0, count = 0;  // in terms_
    double constant = 0;
    Relation relation = Relation::Equal;
    float priority = LayoutPriority::Required;
    int unknowns = 0;
    bool required() const { return priority >= LayoutPriority::Required; }
  };
  struct Group {
    std::vector<int> vars, rows;
  };

  void run(View& root);
  void clear();
  int addNode(View* view, int parent);
  int nodeFor(View* view);
  int contentVar(int node, Axis axis);
  void addAttribute(int node, Attribute attribute, bool asContainer, double coef);
  void addConstraint(const Constraint& c);
  void addTerm(int var, double coef);
  void buildAdjacency();
  void assign(int var, double value);
  void propagate();
  double intrinsicOf(int var);
  double preferredOf(int var);
  int find(int var);
  bool satisfied(const Row& row) const;
  void solveGreedily(const std::vector<int>& pending);
  void solveExactly(const Group& group);
  double position(int node, bool horizontal) const;
  void place();

  View* root_ = nullptr;
  std::vector<Node> nodes_;
  std::vector<Var> vars_;
  std::vector<double> values_;
  std::vector<uint8_t> known_;
  std::vector<uint8_t> chosen_;  // set greedily, or forced before any choice
  std::vector<double> intrinsic_;
  std::vector<Term> terms_;
  std::vector<Row> rows_;
  std::vector<uint32_t> adjStart_, adj_;
  std::vector<int> queue_;
  std::vector<int> parent_;  // union-find over variables
  std::vector<int> local_;   // variable -> its index in the simplex, -1 outside the group solved
  std::vector<detail::Simplex::Term> simplexTerms_;
  detail::Simplex simplex_;
};

namespace {

constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
constexpr double kTolerance = 1e-3;

// Preferences weigh by priority; ten times more per hundred, so a higher priority wins over a lower one
// whenever both ask for the same amount.
double weightOf(float priority) { return std::pow(10.0, (double(priority) - 500.0) / 100.0); }

// Edges on the pixel grid, as the platform rounds them. The simplex leaves noise in the last digits;
// without it, an edge meant to lie half-way between two pixels always rounds the same way.
double edge(double v) { return roundToPixel(std::round(v * 1e6) / 1e6); }

bool isHorizontal(Attribute a) {
  return a == Attribute::Left || a == Attribute::Right || a == Attribute::Width || a == Attribute::CenterX;
}

}  // namespace

void LayoutSolver::solve(View& root) {
  // Main thread only; the buffers are kept between solves. A solve started from within another (a
  // view that lays out again when the solver resizes it) gets buffers of its own.
  static LayoutSolver shared;
  static bool busy = false;
  if (busy) {
    LayoutSolver nested;
    nested.run(root);
    return;
  }
  busy = true;
  struct Release {
    ~Release() { busy = false; }
  } release;
  shared.run(root);
}

void View::layoutSubviews() {
  if (translatesMask_ || !superview_) LayoutSolver::solve(*this);
}

void LayoutSolver::clear() {
  nodes_.clear();
  vars_.clear();
  values_.clear();
  known_.clear();
  chosen_.clear();
  intrinsic_.clear();
  terms_.clear();
  rows_.clear();
  queue_.clear();
}

int LayoutSolver::addNode(View* view, int parent) {
  Node n;
  n.view = view;
  n.parent = parent;
  if (parent < 0) {
    // The root: its own bounds are the coordinates of the solve.
    n.xOff = view->boundsOrigin_.x;
    n.yOff = view->boundsOrigin_.y;
    n.w = view->frame_.size.width;
    n.h = view->frame_.size.height;
  } else {
    // Measured from the superview's bounds: from the superview itself when this solve places it, else
    // from where the superview is measured from.
    const Node& p = nodes_[size_t(parent)];
    n.origin = p.unknown ? parent : p.origin;
    n.xOff = (p.unknown ? 0 : p.xOff) - p.view->boundsOrigin_.x;
    n.yOff = (p.unknown ? 0 : p.yOff) - p.view->boundsOrigin_.y;
    if (!view->translatesMask_ && p.view == view->superview_ && (parent == 0 || p.unknown)) {
      n.unknown = true;
      int base = int(vars_.size());
      int self = int(nodes_.size());
      for (VarKind k : {kX, kY, kW, kH}) vars_.push_back({self, k});
      n.xVar = base, n.yVar = base + 1, n.wVar = base + 2, n.hVar = base + 3;
    } else {
      n.xOff += view->frame_.origin.x;
      n.yOff += view->frame_.origin.y;
      n.w = view->frame_.size.width;
      n.h = view->frame_.size.height;
    }
  }
  view->layoutIndex_ = int(nodes_.size());
  nodes_.push_back(n);
  return int(nodes_.size()) - 1;
}

int LayoutSolver::nodeFor(View* view) {
  int index = view->layoutIndex_;
  if (index >= 0 && size_t(index) < nodes_.size() && nodes_[size_t(index)].view == view) {
    // A frame that constraints read: changing it lays them out again.
    if (!nodes_[size_t(index)].unknown) view->referencedByConstraints_ = true;
    return index;
  }
  // Outside the views visited: placed by its frame, relative to the nearest ancestor that was.
  std::vector<View*> chain;
  View* v = view;
  int anchor = -1;
  for (; v; v = v->superview_) {
    int i = v->layoutIndex_;
    if (i >= 0 && size_t(i) < nodes_.size() && nodes_[size_t(i)].view == v) {
      anchor = i;
      break;
    }
    chain.push_back(v);
  }
  view->referencedByConstraints_ = true;
  if (anchor >= 0) {
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) anchor = addNode(*it, anchor);
    return anchor;
  }
  // Not under the root: converted through the common top, if there is one.
  const View* top = root_;
  while (top->superview_) top = top->superview_;
  const View* otherTop = view;
  while (otherTop->superview_) otherTop = otherTop->superview_;
  if (top != otherTop) return -1;
  Rect r = view->convertRectToView(view->bounds(), root_);
  Node n;
  n.view = view;
  n.xOff = r.x(), n.yOff = r.y(), n.w = r.width(), n.h = r.height();
  view->layoutIndex_ = int(nodes_.size());
  nodes_.push_back(n);
  return int(nodes_.size()) - 1;
}

int LayoutSolver::contentVar(int node, Axis axis) {
  int& var = axis == Axis::Horizontal ? nodes_[size_t(node)].contentW : nodes_[size_t(node)].contentH;
  if (var < 0) {
    var = int(vars_.size());
    vars_.push_back({node, axis == Axis::Horizontal ? kContentW : kContentH});
  }
  return var;
}

void LayoutSolver::addTerm(int var, double coef) {
  if (var < 0 || coef == 0) return;
  for (uint32_t i = rows_.back().first; i < terms_.size(); ++i) {
    if (terms_[i].var == var) {
      terms_[i].coef += coef;
      return;
    }
  }
  terms_.push_back({var, coef});
}

// Adds coef times the attribute's value, in island coordinates, to the row being built. A position is
// the sum of the relative positions up the chain of placed ancestors, so whatever two views share of
// that chain cancels out of a constraint between them.
void LayoutSolver::addAttribute(int node, Attribute a, bool asContainer, double coef) {
  bool horizontal = isHorizontal(a);
  Row& row = rows_.back();
  const Node& n = nodes_[size_t(node)];
  int sizeVar = horizontal ? n.wVar : n.hVar;
  double size = horizontal ? n.w : n.h;
  auto addSize = [&](double factor) {
    if (sizeVar >= 0) {
      addTerm(sizeVar, coef * factor);
    } else {
      row.constant += coef * factor * size;
    }
  };
  if (a == Attribute::Width || a == Attribute::Height) return addSize(1);
  if (asContainer) {
    // Subviews are placed in the container's bounds, a scroll view's content.
    row.constant -= coef * (horizontal ? n.view->boundsOrigin_.x : n.view->boundsOrigin_.y);
    if (n.view->hasLayoutContentArea()) sizeVar = contentVar(node, horizontal ? Axis::Horizontal : Axis::Vertical);
  }
  for (int m = node; m >= 0; m = nodes_[size_t(m)].origin) {
    const Node& up = nodes_[size_t(m)];
    addTerm(horizontal ? up.xVar : up.yVar, coef);
    row.constant += coef * (horizontal ? up.xOff : up.yOff);
  }
  switch (a) {
    case Attribute::Right:
    case Attribute::Bottom: return addSize(1);
    case Attribute::CenterX:
    case Attribute::CenterY: return addSize(0.5);
    default: return;
  }
}

void LayoutSolver::addConstraint(const Constraint& c) {
  View* first = c.firstItem();
  if (!first) return;
  View* second = c.hasSecondItem() ? c.secondItem() : nullptr;
  if (c.hasSecondItem() && !second) return;
  int a = nodeFor(first);
  if (a < 0) return;
  int b = -1;
  if (second) {
    b = nodeFor(second);
    if (b < 0) return;
  }
  // An edge of an ancestor means its bounds (or content), not its frame.
  bool firstContains = second && second != first && second->isDescendantOfView(first);
  bool secondContains = second && second != first && first->isDescendantOfView(second);

  Row row;
  row.first = uint32_t(terms_.size());
  row.relation = c.relation();
  row.priority = c.priority();
  row.constant = -c.constant();
  rows_.push_back(row);
  addAttribute(a, c.firstAttribute(), firstContains, 1);
  if (b >= 0) addAttribute(b, c.secondAttribute(), secondContains, -c.multiplier());
  // Drop terms that cancelled.
  auto begin = terms_.begin() + rows_.back().first;
  terms_.erase(std::remove_if(begin, terms_.end(), [](const Term& t) { return std::abs(t.coef) < 1e-12; }), terms_.end());
  rows_.back().count = uint32_t(terms_.size()) - rows_.back().first;
  if (rows_.back().count == 0) rows_.pop_back();  // nothing left to place
}

void LayoutSolver::buildAdjacency() {
  adjStart_.assign(vars_.size() + 1, 0);
  for (const Term& t : terms_) ++adjStart_[size_t(t.var) + 1];
  std::partial_sum(adjStart_.begin(), adjStart_.end(), adjStart_.begin());
  adj_.assign(terms_.size(), 0);
  std::vector<uint32_t> fill(adjStart_.begin(), adjStart_.end() - 1);
  for (uint32_t r = 0; r < rows_.size(); ++r) {
    for (uint32_t i = rows_[r].first; i < rows_[r].first + rows_[r].count; ++i) adj_[fill[size_t(terms_[i].var)]++] = r;
  }
}

void LayoutSolver::assign(int var, double value) {
  values_[size_t(var)] = value;
  known_[size_t(var)] = 1;
  for (uint32_t i = adjStart_[size_t(var)]; i < adjStart_[size_t(var) + 1]; ++i) {
    Row& row = rows_[adj_[i]];
    if (--row.unknowns == 1 && row.relation == Relation::Equal && row.required()) queue_.push_back(int(adj_[i]));
  }
}

void LayoutSolver::propagate() {
  while (!queue_.empty()) {
    const Row& row = rows_[size_t(queue_.back())];
    queue_.pop_back();
    if (row.unknowns != 1) continue;
    double sum = row.constant;
    int unknown = -1;
    double coef = 0;
    for (uint32_t i = row.first; i < row.first + row.count; ++i) {
      const Term& t = terms_[i];
      if (known_[size_t(t.var)]) {
        sum += t.coef * values_[size_t(t.var)];
      } else {
        unknown = t.var, coef = t.coef;
      }
    }
    if (unknown >= 0) assign(unknown, -sum / coef);
  }
}

double LayoutSolver::intrinsicOf(int var) {
  double& cached = intrinsic_[size_t(var)];
  if (!std::isnan(cached)) return cached;
  const Var& v = vars_[size_t(var)];
  const Node& n = nodes_[size_t(v.node)];
  if (v.kind == kW) {
    cached = n.view->intrinsicContentSize().width;
  } else if (v.kind == kH) {
    double width = known_[size_t(n.wVar)] ? values_[size_t(n.wVar)] : n.view->frame_.size.width;
    cached = n.view->intrinsicContentSizeForWidth(width).height;
  } else {
    cached = NoIntrinsicMetric;
  }
  return cached;
}

// The value a variable takes when nothing else decides it: its content's size (or, for other kinds,
// the scroll content's size or 0), brought within the required bounds that name this variable alone,
// such as a label's "height >= 30". Bounds that contradict each other are left to the simplex.
double LayoutSolver::preferredOf(int var) {
  const Var& v = vars_[size_t(var)];
  double value = intrinsicOf(var);
  if (value < 0) {
    Size content = nodes_[size_t(v.node)].view->layoutContentSize();
    value = v.kind == kContentW ? content.width : v.kind == kContentH ? content.height : 0;
  }
  double low = -std::numeric_limits<double>::infinity(), high = std::numeric_limits<double>::infinity();
  for (uint32_t i = adjStart_[size_t(var)]; i < adjStart_[size_t(var) + 1]; ++i) {
    const Row& row = rows_[adj_[i]];
    if (row.count != 1 || !row.required() || row.relation == Relation::Equal) continue;
    // coef * var + constant <= 0 (or >= 0)
    double coef = terms_[row.first].coef, bound = -row.constant / coef;
    bool upper = (row.relation == Relation::LessThanOrEqual) == (coef > 0);
    if (upper) {
      high = std::min(high, bound);
    } else {
      low = std::max(low, bound);
    }
  }
  return low <= high ? std::clamp(value, low, high) : value;
}

int LayoutSolver::find(int var) {
  while (parent_[size_t(var)] != var) {
    parent_[size_t(var)] = parent_[size_t(parent_[size_t(var)])];
    var = parent_[size_t(var)];
  }
  return var;
}

bool LayoutSolver::satisfied(const Row& row) const {
  double e = row.constant;
  for (uint32_t i = row.first; i < row.first + row.count; ++i) e += terms_[i].coef * values_[size_t(terms_[i].var)];
  switch (row.relation) {
    case Relation::Equal: return std::abs(e) <= kTolerance;
    case Relation::LessThanOrEqual: return e <= kTolerance;
    case Relation::GreaterThanOrEqual: return e >= -kTolerance;
  }
  return true;
}

void LayoutSolver::run(View& root) {
  clear();
  root_ = &root;
  addNode(&root, -1);
  // Visit the root and its constrained descendants; frame-laid-out subviews are visited but not
  // entered: they solve their own constraints when their turn in the pass comes.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (i != 0 && !nodes_[i].unknown) continue;
    int parent = int(i);
    for (auto& child : nodes_[i].view->subviews_) addNode(child.get(), parent);
  }
  size_t visited = nodes_.size();
  bool anyConstraint = false;
  for (size_t i = 0; i < visited && !anyConstraint; ++i) anyConstraint = !nodes_[i].view->constraints_.empty() || nodes_[i].unknown;
  if (!anyConstraint) {
    for (Node& n : nodes_) n.view->layoutIndex_ = -1;
    return;
  }
  for (size_t i = 0; i < visited; ++i) {
    for (auto& c : nodes_[i].view->constraints_) addConstraint(*c);
  }

  const size_t varCount = vars_.size();
  values_.assign(varCount, 0);
  known_.assign(varCount, 0);
  chosen_.assign(varCount, 0);
  intrinsic_.assign(varCount, kUnset);
  buildAdjacency();
  for (uint32_t r = 0; r < rows_.size(); ++r) {
    rows_[r].unknowns = int(rows_[r].count);
    if (rows_[r].count == 1 && rows_[r].relation == Relation::Equal && rows_[r].required()) queue_.push_back(int(r));
  }

  // 1. Dependency order.
  propagate();
  std::vector<int> pending;
  for (size_t v = 0; v < varCount; ++v) {
    if (known_[v]) {
      chosen_[v] = 1;  // forced: no preference of its own could change it
    } else {
      pending.push_back(int(v));
    }
  }
  if (!pending.empty()) {
    // 2. Independent groups, each completed greedily and checked.
    parent_.resize(varCount);
    std::iota(parent_.begin(), parent_.end(), 0);
    for (const Row& row : rows_) {
      int firstUnknown = -1;
      for (uint32_t i = row.first; i < row.first + row.count; ++i) {
        int v = terms_[i].var;
        if (known_[size_t(v)]) continue;
        if (firstUnknown < 0) {
          firstUnknown = find(v);
        } else {
          parent_[size_t(find(v))] = firstUnknown;
        }
      }
    }
    std::vector<int> groupOfRow(rows_.size(), -1);
    for (uint32_t r = 0; r < rows_.size(); ++r) {
      for (uint32_t i = rows_[r].first; i < rows_[r].first + rows_[r].count; ++i) {
        if (!known_[size_t(terms_[i].var)]) {
          groupOfRow[r] = find(terms_[i].var);
          break;
        }
      }
    }
    solveGreedily(pending);

    // 3. Check each group; solve the ones the greedy choice got wrong exactly, each on its own.
    std::vector<int> wrong(varCount, -1);  // group root -> index in groups, once found wrong
    std::vector<Group> groups;
    auto markWrong = [&](int root) {
      if (wrong[size_t(root)] < 0) {
        wrong[size_t(root)] = int(groups.size());
        groups.emplace_back();
      }
    };
    for (uint32_t r = 0; r < rows_.size(); ++r) {
      if (groupOfRow[r] >= 0 && !satisfied(rows_[r])) markWrong(groupOfRow[r]);
    }
    for (int v : pending) {
      if (chosen_[size_t(v)] || intrinsicOf(v) < 0) continue;
      if (std::abs(values_[size_t(v)] - preferredOf(v)) > kTolerance) markWrong(find(v));
    }
    if (!groups.empty()) {
      for (int v : pending) {
        if (int g = wrong[size_t(find(v))]; g >= 0) groups[size_t(g)].vars.push_back(v);
      }
      for (uint32_t r = 0; r < rows_.size(); ++r) {
        if (groupOfRow[r] >= 0) {
          if (int g = wrong[size_t(groupOfRow[r])]; g >= 0) groups[size_t(g)].rows.push_back(int(r));
        }
      }
      local_.assign(varCount, -1);
      for (const Group& group : groups) solveExactly(group);
    }
  }
  place();
  for (Node& n : nodes_) n.view->layoutIndex_ = -1;
}

void LayoutSolver::solveGreedily(const std::vector<int>& pending) {
  auto choose = [&](int v) {
    chosen_[size_t(v)] = 1;
    assign(v, preferredOf(v));
    propagate();
  };
  // Widths first, so that wrapping text is measured at its final width.
  for (int v : pending) {
    if (!known_[size_t(v)] && vars_[size_t(v)].kind == kW && intrinsicOf(v) >= 0) choose(v);
  }
  for (int v : pending) {
    if (!known_[size_t(v)] && vars_[size_t(v)].kind == kH && intrinsicOf(v) >= 0) choose(v);
  }
  for (int v : pending) {
    if (!known_[size_t(v)]) choose(v);
  }
}

void LayoutSolver::solveExactly(const Group& group) {
  auto& counts = detail::exactSolveCounts();
  ++counts.groups;
  counts.largestGroup = std::max(counts.largestGroup, group.vars.size());
  for (size_t i = 0; i < group.vars.size(); ++i) local_[size_t(group.vars[i])] = int(i);
  std::vector<detail::Simplex::Term>& terms = simplexTerms_;
  simplex_.reset(int(group.vars.size()));
  auto addRow = [&](double constant, Relation relation, float priority) {
    double weight = priority >= LayoutPriority::Required ? -1 : weightOf(priority);
    return simplex_.add(terms, constant, relation, weight);
  };
  for (int r : group.rows) {
    const Row& row = rows_[size_t(r)];
    terms.clear();
    double constant = row.constant;
    for (uint32_t t = row.first; t < row.first + row.count; ++t) {
      int v = terms_[t].var;
      if (local_[size_t(v)] >= 0) {
        terms.push_back({local_[size_t(v)], terms_[t].coef});
      } else {
        constant += terms_[t].coef * values_[size_t(v)];
      }
    }
    // Required constraints that contradict the others are left out, one by one, as the platform does.
    if (!addRow(constant, row.relation, row.priority)) {
      base::debugLine("layout: a required constraint contradicts the others and is left out");
    }
  }
  // The content of labels and buttons: hug it and resist squeezing it, at their priorities.
  for (int v : group.vars) {
    const Var& var = vars_[size_t(v)];
    if (var.kind != kW && var.kind != kH) continue;
    double natural = intrinsicOf(v);
    if (natural < 0) continue;
    Axis axis = var.kind == kW ? Axis::Horizontal : Axis::Vertical;
    const View* view = nodes_[size_t(var.node)].view;
    terms.assign(1, {local_[size_t(v)], 1.0});
    addRow(-natural, Relation::LessThanOrEqual, view->contentHuggingPriority(axis));
    addRow(-natural, Relation::GreaterThanOrEqual, view->contentCompressionResistancePriority(axis));
  }
  // Whatever nothing decides keeps a small pull towards 0 (or the content's size), so that the
  // result does not depend on the order of the tableau.
  for (int v : group.vars) {
    const Var& var = vars_[size_t(v)];
    Size content = nodes_[size_t(var.node)].view->layoutContentSize();
    double rest = var.kind == kContentW ? content.width : var.kind == kContentH ? content.height : 0;
    terms.assign(1, {local_[size_t(v)], 1.0});
    addRow(-rest, Relation::Equal, LayoutPriority::FittingSizeLevel - 49);
  }
  for (size_t i = 0; i < group.vars.size(); ++i) {
    values_[size_t(group.vars[i])] = simplex_.value(int(i));
    local_[size_t(group.vars[i])] = -1;
  }
}

// A node's position in island coordinates: its own relative position, and its origin's.
double LayoutSolver::position(int node, bool horizontal) const {
  double sum = 0;
  for (int m = node; m >= 0; m = nodes_[size_t(m)].origin) {
    const Node& n = nodes_[size_t(m)];
    int var = horizontal ? n.xVar : n.yVar;
    sum += (var >= 0 ? values_[size_t(var)] : 0) + (horizontal ? n.xOff : n.yOff);
  }
  return sum;
}

void LayoutSolver::place() {
  for (size_t i = 1; i < nodes_.size(); ++i) {
    Node& n = nodes_[i];
    if (!n.unknown) continue;
    double x = position(int(i), true), y = position(int(i), false);
    double x0 = edge(x), y0 = edge(y);
    double x1 = edge(x + std::max(0.0, values_[size_t(n.wVar)]));
    double y1 = edge(y + std::max(0.0, values_[size_t(n.hVar)]));
    n.placed = {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
  }
  for (size_t i = 0; i < nodes_.size(); ++i) {
    Node& n = nodes_[i];
    if (n.unknown) {
      const Node& p = nodes_[size_t(n.parent)];
      Point parentOrigin = p.unknown ? p.placed.origin : Point{p.xOff, p.yOff};
      Point bo = p.view->boundsOrigin_;
      n.view->setFrameFromLayout({n.placed.x() - parentOrigin.x + bo.x, n.placed.y() - parentOrigin.y + bo.y,
                                  n.placed.width(), n.placed.height()});
    }
    if (n.contentW >= 0 || n.contentH >= 0) {
      Size s = n.view->layoutContentSize();
      if (n.contentW >= 0) s.width = std::max(0.0, edge(values_[size_t(n.contentW)]));
      if (n.contentH >= 0) s.height = std::max(0.0, edge(values_[size_t(n.contentH)]));
      n.view->setLayoutContentSize(s);
    }
  }
}

}  // namespace ui
