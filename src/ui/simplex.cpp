/*
 * Keeps an incremental simplex tableau for linear constraints, some required and some weighted
 * preferences, and minimises the weighted sum of the preferences' error terms. Each basic symbol
 * owns one Row, read as symbol = constant + sum of coef * sym over parametric symbols; rowOf_ maps
 * a symbol to its row index, or to -1, and basic_ maps each row back to its symbol. add builds a
 * row, makes some symbol basic or searches for a feasible point with an artificial variable, and
 * then reoptimises. reset must run first so that the external variables' slots exist.
 */
#include "ui/simplex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui::detail {

namespace {
constexpr double kEpsilon = 1e-8;
bool nearZero(double v) { return std::abs(v) < kEpsilon; }
}  // namespace

// ---------------------------------------------------------------- rows

double Simplex::Row::coef(int sym) const {
  // Cells are kept sorted by symbol, so a binary search finds them; an absent symbol has
  // coefficient 0.
  auto it = std::lower_bound(cells.begin(), cells.end(), sym, [](const Cell& c, int s) { return c.sym < s; });
  return it != cells.end() && it->sym == sym ? it->coef : 0.0;
}

void Simplex::Row::insert(int sym, double c) {
  // Coefficients that cancel to near zero are removed and tiny new ones are never stored, so rows
  // stay sparse.
  auto it = std::lower_bound(cells.begin(), cells.end(), sym, [](const Cell& cell, int s) { return cell.sym < s; });
  if (it != cells.end() && it->sym == sym) {
    it->coef += c;
    if (nearZero(it->coef)) cells.erase(it);
  } else if (!nearZero(c)) {
    cells.insert(it, {sym, c});
  }
}

void Simplex::Row::insertRow(const Row& other, double c) {
  constant += other.constant * c;
  for (const Cell& cell : other.cells) insert(cell.sym, cell.coef * c);
}

void Simplex::Row::remove(int sym) {
  auto it = std::lower_bound(cells.begin(), cells.end(), sym, [](const Cell& c, int s) { return c.sym < s; });
  if (it != cells.end() && it->sym == sym) cells.erase(it);
}

void Simplex::Row::reverseSign() {
  constant = -constant;
  for (Cell& c : cells) c.coef = -c.coef;
}

// The row is read as 0 = constant + cells and rewritten as sym = the rest divided by -coef(sym),
// so coef(sym) must be nonzero. Example: 0 = 4 + 2x - y becomes x = -2 + 0.5y.
void Simplex::Row::solveFor(int sym) {
  double k = -1.0 / coef(sym);
  remove(sym);
  constant *= k;
  for (Cell& c : cells) c.coef *= k;
}

// A row giving lhs becomes 0 = expression - lhs and is then solved for rhs, swapping which of the
// two symbols is basic.
void Simplex::Row::solveFor(int lhs, int rhs) {
  insert(lhs, -1.0);
  solveFor(rhs);
}

bool Simplex::Row::substitute(int sym, const Row& row) {
  double c = coef(sym);
  if (c == 0.0) return false;
  remove(sym);
  insertRow(row, c);
  return true;
}

// ---------------------------------------------------------------- tableau

void Simplex::reset(int variables) {
  kinds_.assign(size_t(variables), Kind::External);
  rowOf_.assign(size_t(variables), -1);
  rows_.clear();
  basic_.clear();
  objective_ = Row{};
  artificial_.reset();
}

int Simplex::newSymbol(Kind kind) {
  kinds_.push_back(kind);
  rowOf_.push_back(-1);
  return int(kinds_.size()) - 1;
}

void Simplex::setRow(int sym, Row row) {
  rowOf_[size_t(sym)] = int(rows_.size());
  rows_.push_back(std::move(row));
  basic_.push_back(sym);
}

// The row is removed by moving the last row into its place and fixing that symbol's rowOf_: with
// rows for a, b and c, taking a leaves c, b.
Simplex::Row Simplex::takeRow(int sym) {
  int index = rowOf_[size_t(sym)];
  Row row = std::move(rows_[size_t(index)]);
  int last = int(rows_.size()) - 1;
  if (index != last) {
    rows_[size_t(index)] = std::move(rows_[size_t(last)]);
    basic_[size_t(index)] = basic_[size_t(last)];
    rowOf_[size_t(basic_[size_t(index)])] = index;
  }
  rows_.pop_back();
  basic_.pop_back();
  rowOf_[size_t(sym)] = -1;
  return row;
}

double Simplex::value(int var) const {
  int index = rowOf_[size_t(var)];
  return index < 0 ? 0.0 : rows_[size_t(index)].constant;
}

bool Simplex::add(const std::vector<Term>& terms, double constant, Relation relation, double weight) {
  Row row;
  row.constant = constant;
  for (const Term& t : terms) {
    // Terms on basic variables are replaced by their rows, so the new row holds only parametric
    // symbols.
    int index = rowOf_[size_t(t.var)];
    if (index >= 0) {
      row.insertRow(rows_[size_t(index)], t.coef);
    } else {
      row.insert(t.var, t.coef);
    }
  }
  int marker = -1, other = -1;
  if (relation != Relation::Equal) {
    // expr + s = 0 (<=) or expr - s = 0 (>=) with s >= 0; a preference also gets an error term.
    double sign = relation == Relation::LessThanOrEqual ? 1.0 : -1.0;
    marker = newSymbol(Kind::Slack);
    row.insert(marker, sign);
    if (weight >= 0) {
      other = newSymbol(Kind::Error);
      row.insert(other, -sign);
      objective_.insert(other, weight);
    }
  } else if (weight >= 0) {
    marker = newSymbol(Kind::Error);
    other = newSymbol(Kind::Error);
    row.insert(marker, -1.0);
    row.insert(other, 1.0);
    objective_.insert(marker, weight);
    objective_.insert(other, weight);
  } else {
    marker = newSymbol(Kind::Dummy);
    row.insert(marker, 1.0);
  }
  if (row.constant < 0) row.reverseSign();

  int subject = chooseSubject(row, marker, other);
  // A row holding only dummies follows from required equalities already held: a zero constant
  // makes it redundant, while any other constant contradicts them.
  if (subject < 0 && allDummies(row)) {
    if (!nearZero(row.constant)) return false;
    subject = marker;
  }
  if (subject < 0) {
    if (!addWithArtificialVariable(row)) {
      // The tableau holds the constraints before this one again, but its search for a feasible
      // point may have left the objective short of its minimum.
      optimize(objective_);
      return false;
    }
  } else {
    row.solveFor(subject);
    substitute(subject, row);
    setRow(subject, std::move(row));
  }
  return optimize(objective_);
}

int Simplex::chooseSubject(const Row& row, int marker, int other) const {
  for (const Cell& c : row.cells) {
    // An external symbol is unrestricted in sign, so it can be made basic.
    if (kinds_[size_t(c.sym)] == Kind::External) return c.sym;
  }
  auto restricted = [&](int sym) {
    return sym >= 0 && (kinds_[size_t(sym)] == Kind::Slack || kinds_[size_t(sym)] == Kind::Error);
  };
  // A slack or error marker is only chosen with a negative coefficient: with the constant never
  // negative, 0 = 5 - s gives s = 5, which stays nonnegative.
  if (restricted(marker) && row.coef(marker) < 0) return marker;
  if (restricted(other) && row.coef(other) < 0) return other;
  return -1;
}

bool Simplex::allDummies(const Row& row) const {
  return std::all_of(row.cells.begin(), row.cells.end(), [&](const Cell& c) { return kinds_[size_t(c.sym)] == Kind::Dummy; });
}

int Simplex::anyPivotableSymbol(const Row& row) const {
  for (const Cell& c : row.cells) {
    Kind k = kinds_[size_t(c.sym)];
    if (k == Kind::Slack || k == Kind::Error) return c.sym;
  }
  return -1;
}

bool Simplex::addWithArtificialVariable(const Row& row) {
  // Minimise an artificial variable equal to the row: the row is satisfiable when it reaches 0.
  int art = newSymbol(Kind::Slack);
  setRow(art, row);
  artificial_ = row;
  bool bounded = optimize(*artificial_);
  bool success = bounded && nearZero(artificial_->constant);
  artificial_.reset();
  if (!success && rowOf_[size_t(art)] >= 0) {
    // Still basic, so in no other row: dropping its row leaves exactly the constraints there were.
    takeRow(art);
    return false;
  }
  // After success art is 0; if it is still basic, its row is pivoted on any slack or error symbol
  // to make art parametric, and an empty row needs no pivot.
  if (rowOf_[size_t(art)] >= 0) {
    Row r = takeRow(art);
    if (r.cells.empty()) return success;
    int entering = anyPivotableSymbol(r);
    if (entering < 0) return false;
    r.solveFor(art, entering);
    substitute(entering, r);
    setRow(entering, std::move(r));
  }
  // With art parametric and equal to 0, its cells can be dropped from every row and from the
  // objective.
  for (Row& r : rows_) r.remove(art);
  objective_.remove(art);
  return success;
}

void Simplex::substitute(int sym, const Row& row) {
  for (Row& r : rows_) r.substitute(sym, row);
  objective_.substitute(sym, row);
  if (artificial_) artificial_->substitute(sym, row);
}

bool Simplex::optimize(Row& objective) {
  // Bland's rule (lowest symbol first) for both choices keeps degenerate pivots from cycling.
  for (int iteration = 0; iteration < 100000; ++iteration) {
    // The entering symbol is the lowest non-dummy parametric symbol with a negative objective
    // coefficient, so raising it lowers the objective.
    int entering = -1;
    for (const Cell& c : objective.cells) {
      if (kinds_[size_t(c.sym)] != Kind::Dummy && c.coef < -kEpsilon) {
        entering = c.sym;
        break;
      }
    }
    if (entering < 0) return true;
    int leaving = -1;
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < rows_.size(); ++i) {
      int sym = basic_[i];
      // This is a ratio test over the restricted basic rows that fall as the entering symbol
      // rises: constant / |c| is how far it can rise before that row reaches 0. Example: s1 = 4 -
      // 2e and s2 = 3 - e give ratios 2 and 3, so s1 leaves.
      if (kinds_[size_t(sym)] == Kind::External) continue;
      double c = rows_[i].coef(entering);
      if (c >= -kEpsilon) continue;
      double ratio = -rows_[i].constant / c;
      if (ratio < best - kEpsilon || (ratio < best + kEpsilon && (leaving < 0 || sym < leaving))) {
        best = ratio;
        leaving = sym;
      }
    }
    if (leaving < 0) return false;  // unbounded: cannot happen for a sum of errors
    Row r = takeRow(leaving);
    r.solveFor(leaving, entering);
    substitute(entering, r);
    setRow(entering, std::move(r));
  }
  // Reaching the iteration cap reports failure, the same as an unbounded objective.
  return false;
}

}  // namespace ui::detail
