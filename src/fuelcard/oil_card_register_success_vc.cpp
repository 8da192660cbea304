/*
 * Shows the confirmation page after a fuel card application is sent. The page has a banner and a
 * multi-line label holding the fixed submission message. A success HUD repeats that message each
 * time the page appears, and the back button leaves two levels at once.
 */
#include "fuelcard/oil_card_register_success_vc.h"

#include "fuelcard/banner.h"
#include "kit/view_factories.h"
#include "shop/leave_levels.h"
#include "ui/progress_hud.h"

namespace fuelcard {

using namespace UIView_AutoSize;

void OilCardRegisterSuccessVC::viewDidLoad() {
  kit::QUVC::viewDidLoad();
  setTitle("加油卡申请");
  ui::View& root = *view();

  addBanner(root);

  auto message = newUILableWithText(root, std::optional<std::string>(kMessage), ui::Color::gray());
  message->setNumberOfLines(0);
  // The label is 200 points tall, centred vertically and inset 10 points from each side, so long
  // text wraps inside it.
  message->makeConstraints({message->leftAnchor() == root.leftAnchor() + 10,
                            message->rightAnchor() == root.rightAnchor() - 10, message->heightAnchor() == 200.0,
                            message->centerYAnchor() == root.centerYAnchor()});
}

void OilCardRegisterSuccessVC::viewDidAppear(bool animated) {
  kit::QUVC::viewDidAppear(animated);
  ui::ProgressHUD::showSuccessWithStatus(kMessage);
}

bool OilCardRegisterSuccessVC::navigationShouldPopOnBackButton() {
  popToFatherFatherVC();
  // Returning false stops the default one-level pop, because the two-level leave above has already
  // handled navigation.
  return false;
}

void OilCardRegisterSuccessVC::popToFatherFatherVC() { shop::leaveLevels(*this, 2); }

}  // namespace fuelcard
