/*
 * Builds the text of a failed load and runs a button row that shows it or folds to zero height
 * through one kept height constraint.
 */
#include "kit/failed_load.h"

#include "ui/label.h"

namespace kit {

std::string failedLoadText(const api::APIObject& reply) {
  // Prefers the reply's own message and falls back to the network failure text, then appends the
  // tap-to-retry suffix.
  return reply.infoText().value_or(api::kNetworkFailureText) + "，点击重试";
}

void FailedLoadRow::build(ui::View& parent) {
  parent.addSubview(ui::shared(this));
  setBackgroundColor(ui::Color::whiteColor());
  setTitleColor(ui::Color::gray(), ui::ControlStateNormal);
  titleLabel()->setFont(ui::Font::systemFont(14));
  // Keeps the one height constraint, starting at 0, so showFailure and fold change only its
  // constant.
  height_ = makeConstraints({heightAnchor() == 0}).front();
  setHidden(true);
}

void FailedLoadRow::showFailure(const api::APIObject& reply) {
  setTitle(failedLoadText(reply), ui::ControlStateNormal);
  setHidden(false);
  // Unhiding alone would leave a zero-height row, so the height goes to kHeight as well.
  height_->setConstant(kHeight);
}

void FailedLoadRow::fold() {
  setHidden(true);
  height_->setConstant(0);
}

}  // namespace kit
