#pragma once

#include <optional>
#include <vector>

#include "ui/layout.h"

namespace ui::detail {

// The general method of the constraint solver, for what placing in dependency order cannot decide:
// inequalities, and preferences (priorities below required) that compete. An incremental simplex in
// the manner of Cassowary: required constraints are hard; every other one adds its weighted error to
// the objective, which is kept at its minimum. Variables 0..n-1 are the layout's unknowns.
class Simplex {
 public:
  struct Term {
    int var;
    double coef;
  };

  void reset(int variables);
  // sum(coef * var) + constant  relation  0. A weight below 0 makes the constraint required.
  // Returns false, leaving the tableau as it was, when a required constraint contradicts the others.
  bool add(const std::vector<Term>& terms, double constant, Relation relation, double weight);
  // The variable's value in the current optimum (0 for one nothing decides).
  double value(int var) const;

 private:
  enum class Kind : uint8_t { External, Slack, Error, Dummy };
  struct Cell {
    int sym;
    double coef;
  };
  // constant + sum(coef * sym); for a basic symbol s, s = row.
  struct Row {
    double constant = 0;
    std::vector<Cell> cells;  // sorted by symbol

    double coef(int sym) const;
    void insert(int sym, double coef);
    void insertRow(const Row& other, double coef);
    void remove(int sym);
    void reverseSign();
    void solveFor(int sym);
    void solveFor(int lhs, int rhs);
    bool substitute(int sym, const Row& row);
  };

  int newSymbol(Kind kind);
  void setRow(int sym, Row row);
  Row takeRow(int sym);
  int chooseSubject(const Row& row, int marker, int other) const;
  bool allDummies(const Row& row) const;
  bool addWithArtificialVariable(const Row& row);
  bool optimize(Row& objective);
  void substitute(int sym, const Row& row);
  int anyPivotableSymbol(const Row& row) const;

  std::vector<Kind> kinds_;
  std::vector<int> rowOf_;  // symbol -> index in rows_, -1 when not basic
  std::vector<Row> rows_;
  std::vector<int> basic_;  // index in rows_ -> its basic symbol
  Row objective_;
  std::optional<Row> artificial_;
};

}  // namespace ui::detail
