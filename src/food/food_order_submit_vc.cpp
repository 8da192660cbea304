/*
 * Builds and drives the takeaway confirmation screen: a white panel with three address rows, a
 * divider, an amounts block with the note field, and a pay button beneath it. Each time the screen
 * appears, it asks `address_` for the default address again and redraws. `reloadUI` fills both
 * amount labels from `foodTotal` of `foodArr_` and lets `address_` fill the three address labels.
 * A tap on the panel goes to `addressSingleTap` unless it lands in the note. `payMethod` composes
 * the note, refuses dishes without a total, and holds the submit until the address has answered.
 * It then confirms the order on `session_`, which the form keeps across submits, and pushes that
 * session's payment screen.
 */
#include "food/food_order_submit_vc.h"

#include "api/api_client.h"
#include "food/food_links.h"
#include "food/food_order_note.h"
#include "food/order_amounts_block.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "base/money.h"
#include "base/notification_center.h"
#include "model/store.h"
#include "shop/my_cart_tvc.h"
#include "shop/order_submit_vc.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace food {
namespace {

// Height of each address row; it is also passed to the amounts block as its row height.
constexpr double kRow = 25;

}  // namespace

void FoodOrderSubmitVC::loadView() {
  kit::QUScrollVC::loadView();
  using namespace UIView_AutoSize;
  ui::View& content = *contentView();
  const ui::Font font = ui::Font::systemFont(14);

  auto panel = newUIViewWithBgColor(content, ui::Color::whiteColor());
  panel->makeConstraints({panel->topAnchor() == content.topAnchor() + 10, panel->leftAnchor() == content.leftAnchor(),
                          panel->rightAnchor() == content.rightAnchor()});

  // The address.
  auto arrow = newUIImageViewWithImg(*panel, ui::Image::named("accmore.png"));
  peopleNameLable_ = newUILableWithText(*panel, std::string("收件人:"), ui::Color::black(), font);
  peopleTelLable_ = newUILableWithText(*panel, std::string("联系电话:"), ui::Color::black(), font);
  peopleAddressLable_ = newUILableWithText(*panel, std::string("地址:"), ui::Color::black(), font);
  // No width is set on the name label. The phone label is made the same width and ends at the
  // arrow, so the two labels split the first row evenly.
  peopleNameLable_->makeConstraints({peopleNameLable_->topAnchor() == panel->topAnchor() + 5,
                                     peopleNameLable_->leftAnchor() == panel->leftAnchor() + 10,
                                     peopleNameLable_->heightAnchor() == kRow});
  peopleTelLable_->makeConstraints({peopleTelLable_->topAnchor() == peopleNameLable_->topAnchor(),
                                    peopleTelLable_->leftAnchor() == peopleNameLable_->rightAnchor(),
                                    peopleTelLable_->widthAnchor() == peopleNameLable_->widthAnchor(),
                                    peopleTelLable_->rightAnchor() == arrow->leftAnchor(),
                                    peopleTelLable_->heightAnchor() == kRow});
  peopleAddressLable_->makeConstraints({peopleAddressLable_->topAnchor() == peopleNameLable_->bottomAnchor(),
                                        peopleAddressLable_->leftAnchor() == peopleNameLable_->leftAnchor(),
                                        peopleAddressLable_->rightAnchor() == peopleTelLable_->rightAnchor(),
                                        peopleAddressLable_->heightAnchor() == kRow});
  auto line1 = newDefaultLineView(*panel);
  line1->makeConstraints({line1->topAnchor() == peopleAddressLable_->bottomAnchor() + 5,
                          line1->leftAnchor() == panel->leftAnchor(), line1->rightAnchor() == panel->rightAnchor(),
                          line1->heightAnchor() == 1});
  // Centred on the name label's bottom, so the arrow sits on the line between the first and second
  // rows.
  arrow->makeConstraints({arrow->rightAnchor() == panel->rightAnchor() - 10, arrow->widthAnchor() == 15,
                          arrow->heightAnchor() == 20,
                          arrow->centerYAnchor() == peopleNameLable_->bottomAnchor()});

  // The amounts and the note.
  auto amounts = addOrderAmountsBlock(*panel, *line1, "￥00.00", font, kRow, 5);
  goodsPriceLable_ = amounts.goodsPriceLable;
  totalLable_ = amounts.totalLable;
  noteTextView_ = amounts.noteTextView;
  // The panel's bottom follows the note view, so the panel grows with everything the amounts block
  // adds.
  panel->makeConstraints({panel->bottomAnchor() == noteTextView_->bottomAnchor() + 10});

  auto tap = ui::make<ui::TapGestureRecognizer>();
  tap->setNumberOfTapsRequired(1);
  tap->addTarget(this, &FoodOrderSubmitVC::addressSingleTap);
  // The screen is the delegate so that `gestureRecognizer` can turn away touches that begin in the
  // note.
  tap->setDelegate(ui::weakAs<ui::GestureRecognizerDelegate>(this));
  panel->addGestureRecognizer(tap);

  addOrderPayButton(content, *panel, this, &FoodOrderSubmitVC::payMethod);
}

void FoodOrderSubmitVC::viewDidLoad() {
  kit::QUScrollVC::viewDidLoad();
  setTitle("确认订单");
}

void FoodOrderSubmitVC::viewWillAppear(bool animated) {
  kit::QUScrollVC::viewWillAppear(animated);
  loadAddress();
  reloadUI();
}

void FoodOrderSubmitVC::loadAddress() {
  // The reply receives the screen itself, so the redraw only runs while the screen is still there
  // to be redrawn.
  address_.load(ui::shared(this), [](FoodOrderSubmitVC& self) { self.reloadUI(); });
}

void FoodOrderSubmitVC::reloadUI() {
  // The address reply can arrive before the view is loaded; until `loadView` has run, the labels
  // are null.
  if (!isViewLoaded()) return;
  // `foodTotal` gives cents. For example, 12.5 × 2 + 3 × 1 comes to 2800, and both labels show
  // "￥28.00".
  std::string total = base::yuanText(foodTotal(foodArr_));
  goodsPriceLable_->setText(total);
  totalLable_->setText(total);
  address_.show(*peopleNameLable_, *peopleTelLable_, *peopleAddressLable_);
}

void FoodOrderSubmitVC::addressSingleTap(ui::TapGestureRecognizer*) {
  // After a load that got no answer the panel asks again; the address book would not know more.
  if (address_.failed()) return loadAddress();
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(links::addressList(), true);
}

bool FoodOrderSubmitVC::gestureRecognizer(ui::GestureRecognizer&, const ui::Touch& touch) {
  auto began = touch.view.lock();
  // Returns false only when the touch began inside the note view, so typing there never opens the
  // address book. A touch whose view has gone is accepted.
  return !(began && noteTextView_ && began->isDescendantOfView(noteTextView_.get()));
}

void FoodOrderSubmitVC::payMethod(ui::Button*) {
  std::string note = foodOrderNote(foodArr_, noteTextView_->text());
  // Dishes without an amount are never ordered: no payment of "￥inf".
  auto total = foodTotal(foodArr_);
  if (!total) return ui::ProgressHUD::showErrorWithStatus(std::string(shop::OrderSubmitVC::kNoAmountText));
  // While the default is read the order waits for it; only the server's answer that there is none is
  // "no address", a read that got no answer is made again.
  auto payAgain = [weak = ui::weakAs<FoodOrderSubmitVC>(this)] {
    // The weak pointer means an answer that arrives after the screen has gone neither keeps it
    // alive nor submits anything.
    if (auto self = weak.lock()) self->payMethod(nullptr);
  };
  // Returns true while the submit is deferred: `payAgain` runs once the address answers, and the
  // second callback asks again after a failed read.
  if (address_.waitsOrAsksAgain(payAgain, [this] { loadAddress(); })) return;
  if (!address_.address()) {
    ui::ProgressHUD::showErrorWithStatus(kNoAddressText);
    return;
  }
  // The dishes stay in the cart until the server has the order (its session empties it then): backing
  // out of payment, or an order the server refuses, keeps them.
  session_->confirm(shop::takeawayConfirmation(note, total, *address_.address(), foodArr_));
  // `session_` lives as long as the form, so a second submit pushes a payment screen over the same
  // session.
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(shop::payScreenFor(session_), true);
}

}  // namespace food
