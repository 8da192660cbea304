#pragma once

#include <memory>
#include <string>

#include "api/api_object.h"
#include "ui/button.h"
#include "ui/layout.h"

namespace kit {

// What a screen says where a part of it did not load: the failure's text (the network failure text,
// or a message of the server's own) and that a tap there asks again.
std::string failedLoadText(const api::APIObject& reply);

// A row of a screen's content that says a load failed; a tap on it runs its action, which asks again.
// It folds away (hidden, no height) while nothing failed. Make it with addFailedLoadRow.
class FailedLoadRow : public ui::Button {
 public:
  // Says the failure of `reply`.
  void showFailure(const api::APIObject& reply);
  // Nothing failed: the row folds away.
  void fold();

  static constexpr double kHeight = 44;

 private:
  template <class T>
  friend std::shared_ptr<FailedLoadRow> addFailedLoadRow(ui::View& parent, T* target, void (T::*action)());
  void build(ui::View& parent);

  ui::ConstraintPtr height_;
};

// A folded row in `parent`, whose tap calls `action` of `target`; the caller places its top, left and
// right edges.
template <class T>
std::shared_ptr<FailedLoadRow> addFailedLoadRow(ui::View& parent, T* target, void (T::*action)()) {
  auto row = ui::make<FailedLoadRow>();
  row->build(parent);
  row->addTarget(target, action, ui::ControlEventTouchUpInside);
  return row;
}

}  // namespace kit
