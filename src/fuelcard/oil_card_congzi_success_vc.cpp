/*
 * Shows the success page after a paid top-up: a green "充值成功" caption under the banner, an amount
 * line only when an amount was set, and a help line with the service number. Each label is pinned
 * below the label placed before it. The back button skips the screen beneath this page.
 */
#include "fuelcard/oil_card_congzi_success_vc.h"

#include "base/settings.h"
#include "fuelcard/banner.h"
#include "kit/view_factories.h"
#include "shop/leave_levels.h"

namespace fuelcard {

using namespace UIView_AutoSize;

// Read from the settings on each call, so a changed setting shows on the next page built.
std::string serviceTelephone() { return base::Settings::shared().text("serviceTelephone", "400-860-9517"); }

void OilCardCongziSuccessVC::viewDidLoad() {
  kit::QUVC::viewDidLoad();
  setTitle("加油卡充值");
  ui::View& root = *view();

  auto banner = addBanner(root);

  auto paid = newUILableWithText(root, std::optional<std::string>("充值成功"), ui::Color::rgb(0.094f, 0.69f, 0.545f),
                                 ui::Font::systemFont(20));
  paid->makeConstraints({paid->topAnchor() == banner->bottomAnchor() + 20, paid->leftAnchor() == root.leftAnchor() + 10,
                         paid->rightAnchor() == root.rightAnchor() - 10, paid->heightAnchor() == 30.0});

  // What was topped up, so that no other amount the member chose is taken for it.
  std::shared_ptr<ui::View> above = paid;
  // With no amount set, the help line sits straight under the caption.
  if (amount_) {
    auto amount = newUILableWithText(root, kAmountCaption + base::yuanText(*amount_), ui::Color::black());
    amount->makeConstraints({amount->topAnchor() == paid->bottomAnchor(), amount->leftAnchor() == root.leftAnchor() + 10,
                             amount->rightAnchor() == root.rightAnchor() - 10, amount->heightAnchor() == 30.0});
    above = amount;
  }

  auto help = newUILableWithText(root, "如有疑问，请致电" + serviceTelephone(), ui::Color::gray());
  // Zero lines lets a long number wrap within the fixed 60-point height.
  help->setNumberOfLines(0);
  help->makeConstraints({help->topAnchor() == above->bottomAnchor(), help->leftAnchor() == root.leftAnchor() + 10,
                         help->rightAnchor() == root.rightAnchor() - 10, help->heightAnchor() == 60.0});
}

bool OilCardCongziSuccessVC::navigationShouldPopOnBackButton() {
  // Returning false stops the default one-level pop; this call removes two levels instead, so the
  // top-up screen is never shown again.
  popToFatherFatherVC();
  return false;
}

void OilCardCongziSuccessVC::popToFatherFatherVC() { shop::leaveLevels(*this, 2); }

}  // namespace fuelcard
