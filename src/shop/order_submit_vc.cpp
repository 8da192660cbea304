/*
 * Builds and runs the order confirmation screen for cart lines: address, goods, pay-and-delivery,
 * amount and note sections stacked in a scroll view, above a bar with the total and the submit
 * button. viewWillAppear reloads the address and redraws every label. The address loader writes
 * the chosen address id into item_, and the pay-and-delivery screen writes back into item_ through
 * a weak pointer. submitMethod checks lines, amount, address and member, then turns item_ and
 * cartArr_ into a Confirmation held by session_. On the '669' type the amounts are points and the
 * order goes to takeStep; a one-goods type and every other type push the payment screen. made
 * shows the outcome and leaves two levels back.
 */
#include "shop/order_submit_vc.h"

#include "api/api_client.h"
#include "base/money.h"
#include "base/notification_center.h"
#include "base/run_loop.h"
#include "kit/screens.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "model/user.h"
#include "shop/format.h"
#include "shop/leave_levels.h"
#include "shop/my_cart_tvc.h"
#include "shop/order_goods_tvc.h"
#include "shop/order_lookup.h"
#include "shop/order_pay_send_vc.h"
#include "shop/order_pay_type_vc.h"
#include "ui/gesture.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace shop {

using namespace UIView_AutoSize;

namespace {

constexpr ui::Color kBarColor = ui::Color::rgb(0.345f, 0.353f, 0.345f);

// Each section spans the content view's width; the caller decides its vertical place.
std::shared_ptr<ui::View> newSection(ui::View& content) {
  auto section = newUIViewWithBgColor(content, ui::Color::whiteColor());
  section->makeConstraints({section->leftAnchor() == content.leftAnchor(),
                            section->rightAnchor() == content.rightAnchor()});
  return section;
}

std::shared_ptr<ui::ImageView> addArrow(ui::View& section) {
  auto arrow = newUIImageViewWithImg(section, ui::Image::named("accmore.png"));
  arrow->makeConstraints({arrow->rightAnchor() == section.rightAnchor() - 10,
                          arrow->centerYAnchor() == section.centerYAnchor(), arrow->widthAnchor() == 15,
                          arrow->heightAnchor() == 20});
  return arrow;
}

// Action is a member-function pointer of OrderSubmitVC; the recognizer calls it on target when the
// section is tapped.
template <class Action>
void addTap(ui::View& section, OrderSubmitVC* target, Action action) {
  auto tap = ui::make<ui::TapGestureRecognizer>();
  tap->addTarget(target, action);
  section.addGestureRecognizer(tap);
}

// The one-point divider is pinned under `above`, and the next section hangs from its bottom. This
// is how the sections chain down the content.
std::shared_ptr<ui::View> addLine(ui::View& content, ui::View& above) {
  auto line = newDefaultLineView(content);
  line->makeConstraints({line->topAnchor() == above.bottomAnchor(), line->leftAnchor() == content.leftAnchor(),
                         line->rightAnchor() == content.rightAnchor(), line->heightAnchor() == 1});
  return line;
}

// A caption and a right-aligned value label beside it, up to the arrow.
std::shared_ptr<ui::Label> addCaptionRow(ui::View& section, const std::string& caption, ui::Color valueColor,
                                         const std::optional<std::string>& initial) {
  // The section's bottom is tied to the caption's bottom, so the 5-point inset plus the 50-point
  // caption makes each such section 55 points tall.
  auto title = newUILableWithText(section, caption, ui::Color::white(0.5f), ui::Font::systemFont(15));
  title->makeConstraints({title->topAnchor() == section.topAnchor() + 5, title->leftAnchor() == section.leftAnchor() + 10,
                          title->widthAnchor() == 100, title->heightAnchor() == 50,
                          section.bottomAnchor() == title->bottomAnchor()});
  auto arrow = addArrow(section);
  // The value fills the space between the caption and the arrow. The amount row passes no initial
  // text, and reloadUI fills it.
  auto value = newUILableWithText(section, initial, valueColor, ui::Font::systemFont(15), ui::TextAlignment::Right);
  value->makeConstraints({value->topAnchor() == title->topAnchor(), value->leftAnchor() == title->rightAnchor() + 5,
                          value->rightAnchor() == arrow->leftAnchor() - 10,
                          value->heightAnchor() == title->heightAnchor()});
  return value;
}

}  // namespace

// These are the defaults until the pay-and-delivery screen answers. pay_type 2 shows as online pay
// in reloadUI, and pick_up_status starts at 2.
OrderSubmitVC::OrderSubmitVC() : item_(std::make_shared<model::OrderSubmit>()) {
  item_->pay_type = 2;
  item_->pick_up_status = 2;
}

void OrderSubmitVC::loadView() {
  kit::QUScrollVC::loadView();
  ui::View& root = *view();
  ui::View& content = *contentView();

  auto bar = newUIViewWithBgColor(root, kBarColor);
  // The bar's height is 12% of the screen width. The scroll view is re-pinned to end at the bar's
  // top, so the bar never covers the form.
  bar->makeConstraints({bar->leftAnchor() == root.leftAnchor(), bar->rightAnchor() == root.rightAnchor(),
                        bar->bottomAnchor() == root.bottomAnchor(), bar->heightAnchor() == root.widthAnchor() * 0.12});
  scrollView()->remakeConstraints({scrollView()->topAnchor() == root.topAnchor(),
                                   scrollView()->leftAnchor() == root.leftAnchor(),
                                   scrollView()->rightAnchor() == root.rightAnchor(),
                                   scrollView()->bottomAnchor() == bar->topAnchor(),
                                   scrollView()->widthAnchor() == root.widthAnchor()});
  // Placeholder text only; reloadUI replaces it on every appearance.
  totalLable_ = newUILableWithText(*bar, std::string("合计总额:￥00.00"), ui::Color::whiteColor());
  totalLable_->makeConstraints({totalLable_->leftAnchor() == bar->leftAnchor() + 10,
                                totalLable_->rightAnchor() == bar->rightAnchor() - 10,
                                totalLable_->topAnchor() == bar->topAnchor(),
                                totalLable_->bottomAnchor() == bar->bottomAnchor()});
  // The button takes the right 35% of the bar and lies over the right end of the total label,
  // which spans the whole bar.
  auto submit = UIView_Custom::addBButonWithTitle(*bar, std::string("提交订单"), this, &OrderSubmitVC::submitMethod);
  submit->setCornerRadius(0);
  submit->makeConstraints({submit->rightAnchor() == bar->rightAnchor(), submit->topAnchor() == bar->topAnchor(),
                           submit->bottomAnchor() == bar->bottomAnchor(),
                           submit->widthAnchor() == bar->widthAnchor() * 0.35});

  const ui::Font font = ui::Font::systemFont(15);
  // 1. Address.
  auto address = newSection(content);
  // Only the first section is pinned to the content's top; each later one hangs from the divider
  // above it.
  address->makeConstraints({address->topAnchor() == content.topAnchor() + 10});
  addTap(*address, this, &OrderSubmitVC::addressSingleTap);
  auto arrow = addArrow(*address);
  peopleNameLable_ = newUILableWithText(*address, std::string("收件人:"), ui::Color::black(), font);
  peopleTelLable_ = newUILableWithText(*address, std::string("联系电话:"), ui::Color::black(), font,
                                       ui::TextAlignment::Right);
  peopleAddressLable_ = newUILableWithText(*address, std::string("地址:"), ui::Color::black(), font);
  peopleNameLable_->makeConstraints({peopleNameLable_->topAnchor() == address->topAnchor() + 5,
                                     peopleNameLable_->leftAnchor() == address->leftAnchor() + 10,
                                     peopleNameLable_->heightAnchor() == 30});
  // Equal widths split the first row between name and phone, and the phone label stops 10 points
  // before the arrow.
  peopleTelLable_->makeConstraints({peopleTelLable_->topAnchor() == peopleNameLable_->topAnchor(),
                                    peopleTelLable_->leftAnchor() == peopleNameLable_->rightAnchor() + 5,
                                    peopleTelLable_->rightAnchor() == arrow->leftAnchor() - 10,
                                    peopleTelLable_->widthAnchor() == peopleNameLable_->widthAnchor(),
                                    peopleTelLable_->heightAnchor() == 30});
  // The address label's bottom, plus 5 points, sets the address section's height.
  peopleAddressLable_->makeConstraints({peopleAddressLable_->topAnchor() == peopleNameLable_->bottomAnchor(),
                                        peopleAddressLable_->leftAnchor() == peopleNameLable_->leftAnchor(),
                                        peopleAddressLable_->rightAnchor() == peopleTelLable_->rightAnchor(),
                                        peopleAddressLable_->heightAnchor() == 30,
                                        address->bottomAnchor() == peopleAddressLable_->bottomAnchor() + 5});
  auto line1 = addLine(content, *address);

  // 2. Goods.
  auto goods = newSection(content);
  goods->makeConstraints({goods->topAnchor() == line1->bottomAnchor()});
  addTap(*goods, this, &OrderSubmitVC::goodsSingleTap);
  auto goodsArrow = addArrow(*goods);
  goodsImgView_ = newUIImageView(*goods);
  // The 70-point image with 5-point insets above and below makes the goods section 80 points tall.
  goodsImgView_->makeConstraints({goodsImgView_->topAnchor() == goods->topAnchor() + 5,
                                  goodsImgView_->leftAnchor() == goods->leftAnchor() + 10,
                                  goodsImgView_->widthAnchor() == 70, goodsImgView_->heightAnchor() == 70,
                                  goods->bottomAnchor() == goodsImgView_->bottomAnchor() + 5});
  goodsNumLable_ = newUILableWithText(*goods, std::string("共0件:"), ui::Color::black(), font, ui::TextAlignment::Right);
  goodsNumLable_->makeConstraints({goodsNumLable_->topAnchor() == goodsImgView_->topAnchor(),
                                   goodsNumLable_->leftAnchor() == goodsImgView_->rightAnchor() + 5,
                                   goodsNumLable_->rightAnchor() == goodsArrow->leftAnchor() - 10,
                                   goodsNumLable_->heightAnchor() == goodsImgView_->heightAnchor()});
  auto line2 = addLine(content, *goods);

  // 3. Pay and delivery.
  auto pay = newSection(content);
  pay->makeConstraints({pay->topAnchor() == line2->bottomAnchor()});
  addTap(*pay, this, &OrderSubmitVC::paySingleTap);
  // Shows online pay until reloadUI reads item_->pay_type.
  payTypeLable_ = addCaptionRow(*pay, "支付及配送:", ui::Color::black(), std::string("在线支付"));
  auto line3 = addLine(content, *pay);

  // 4. Amount (not tappable).
  auto amount = newSection(content);
  amount->makeConstraints({amount->topAnchor() == line3->bottomAnchor()});
  // The amount row has no tap; its text follows only the cart lines and the type.
  goodsPriceLable_ = addCaptionRow(*amount, "商品金额:", kit::kThemeColor, std::nullopt);
  auto line4 = addLine(content, *amount);

  // 5. Note.
  auto note = newSection(content);
  // The note section's bottom, 20 points above the content's bottom, closes the chain of sections
  // and so sets the scroll view's content height.
  note->makeConstraints({note->topAnchor() == line4->bottomAnchor(), content.bottomAnchor() == note->bottomAnchor() + 20});
  auto noteTitle = newUILableWithText(*note, std::string("给商家留言:"), ui::Color::white(0.5f), font);
  noteTitle->makeConstraints({noteTitle->topAnchor() == note->topAnchor() + 5,
                              noteTitle->leftAnchor() == note->leftAnchor() + 10, noteTitle->widthAnchor() == 120,
                              noteTitle->heightAnchor() == 50});
  noteTextView_ = newUITextView(*note);
  noteTextView_->setBorderWidth(1);
  noteTextView_->setBorderColor(kit::kLineColor);
  noteTextView_->makeConstraints({noteTextView_->topAnchor() == noteTitle->bottomAnchor(),
                                  noteTextView_->leftAnchor() == note->leftAnchor() + 10,
                                  noteTextView_->rightAnchor() == note->rightAnchor() - 10,
                                  noteTextView_->heightAnchor() == 120,
                                  note->bottomAnchor() == noteTextView_->bottomAnchor() + 5});
}

void OrderSubmitVC::viewDidLoad() {
  kit::QUScrollVC::viewDidLoad();
  setTitle(std::string("确认订单"));
}

// Runs on every appearance, so values changed on pushed screens are shown: the pay choice written
// into item_ and the address loaded again.
void OrderSubmitVC::viewWillAppear(bool animated) {
  kit::QUScrollVC::viewWillAppear(animated);
  loadAddress();
  reloadUI();
}

model::Address OrderSubmitVC::addressShown() const {
  // Returns an empty Address while none is loaded, so the confirmations below always receive a
  // value.
  return address_.address() ? *address_.address() : model::Address{};
}

void OrderSubmitVC::loadAddress() {
  // The callback receives the screen, held shared. It copies the loaded address's id into item_,
  // or clears it when there is none, then redraws.
  address_.load(ui::shared(this), [](OrderSubmitVC& self) {
    const auto& address = self.address_.address();
    self.item_->addressid = address ? address->iD : std::nullopt;
    self.reloadUI();
  });
}

// Sums price times num over the lines. The Amount is empty when a line has no amount or the total
// leaves its bounds, and reloadUI and submitMethod both treat that as no total.
base::Amount OrderSubmitVC::moneySum(const model::Models<model::Cart>& carts) {
  return base::amountSum(carts, [](const auto& cart) { return cart->price; }, [](const auto& cart) { return cart->num; });
}

// Same sum over integral instead of price, used on the '669' type.
base::Amount OrderSubmitVC::integralSum(const model::Models<model::Cart>& carts) {
  return base::amountSum(carts, [](const auto& cart) { return cart->integral; }, [](const auto& cart) { return cart->num; });
}

// Each line becomes its name and count, then colour and size only when set and non-empty, then
// four spaces; the typed text follows all lines. A line '笋干' ×2 in 红 gives '笋干 数量:2 颜色:红 ' plus
// four spaces before the typed text.
std::string OrderSubmitVC::noteOf(const model::Models<model::Cart>& carts, const std::string& typed) {
  std::string note;
  for (const auto& cart : carts) {
    note += strFormat("%s 数量:%i ", cart->name.value_or("").c_str(), cart->num);
    if (cart->color && !cart->color->empty()) note += kColourMark + *cart->color + " ";
    if (cart->size && !cart->size->empty()) note += kSizeMark + *cart->size + " ";
    note += "    ";
  }
  return note + typed;
}

void OrderSubmitVC::reloadUI() {
  // The first line's image stands for the whole cart; an empty cart keeps whatever image was shown
  // before.
  if (!cartArr_.empty())
    goodsImgView_->setImageWithURL(APIObject_Additions::goodsImageurl(cartArr_.front()->img), ui::Image::named("bj.png"));
  goodsNumLable_->setText(strFormat("共%lu件", static_cast<unsigned long>(cartArr_.size())));
  // Lines without an amount leave no total: the amounts then show none.
  if (bespeakidType_ == "669") {
    auto points = integralSum(cartArr_);
    std::string shown = points ? base::centsText(*points) + "分" : std::string();
    goodsPriceLable_->setText(shown);
    totalLable_->setText("合计总额：" + shown);
  } else {
    auto money = moneySum(cartArr_);
    goodsPriceLable_->setText(base::yuanText(money));
    totalLable_->setText("合计总额：" + base::yuanText(money, "元"));
  }
  // Only pay_type 1 takes its name from the code table; any other value shows as online pay.
  payTypeLable_->setText(item_->pay_type == 1 ? AFDataDefine_Additions::strWithOrderPayType(1) : std::string("在线支付"));
  // address_ fills all three address labels, whatever state its load is in.
  address_.show(*peopleNameLable_, *peopleTelLable_, *peopleAddressLable_);
}

void OrderSubmitVC::addressSingleTap() {
  // After a load that got no answer the row asks again; the address book would not know more.
  if (address_.failed()) return loadAddress();
  if (auto* nav = navigationController()) nav->pushViewController(kit::ScreenRegistry::shared().addressList(), true);
}

void OrderSubmitVC::goodsSingleTap() {
  auto list = ui::make<OrderGoodsTVC>();
  list->tableArr().assign(cartArr_);
  list->setBespeakidType(bespeakidType_);
  if (auto* nav = navigationController()) nav->pushViewController(list, true);
}

void OrderSubmitVC::paySingleTap() {
  auto choice = ui::make<OrderPaySendVC>();
  choice->setPayType(item_->pay_type);
  choice->setPickupStatus(item_->pick_up_status);
  // An empty pstime is not passed on, so the choice screen starts without one.
  if (item_->pstime && !item_->pstime->empty()) choice->setPstime(item_->pstime);
  // The item is held weakly, so a choice screen outliving this one writes into nothing rather than
  // keeping item_ alive. The chosen values show on the next viewWillAppear.
  std::weak_ptr<model::OrderSubmit> weakItem = item_;
  choice->setCallBack([weakItem](int payType, int pickupStatus, std::optional<std::string> pstime) {
    auto item = weakItem.lock();
    if (!item) return;
    item->pay_type = payType;
    item->pick_up_status = pickupStatus;
    item->pstime = std::move(pstime);
  });
  if (auto* nav = navigationController()) nav->pushViewController(choice, true);
}

void OrderSubmitVC::submitMethod() {
  // A points order on its way, or being looked for, would be created twice.
  if (bespeakidType_ == "669" && (isStepping() || !session_->isSettled())) return;
  noteTextView_->resignFirstResponder();
  item_->note = noteOf(cartArr_, noteTextView_->text());
  if (cartArr_.empty()) {
    ui::ProgressHUD::showErrorWithStatus(std::string("您未选择购买的商品"));
    return;
  }
  // A line without an amount is never ordered, nor a total past the bounds: no payment of "￥inf".
  if (!(bespeakidType_ == "669" ? integralSum(cartArr_) : moneySum(cartArr_))) {
    ui::ProgressHUD::showErrorWithStatus(std::string(kNoAmountText));
    return;
  }
  // While the default is read the order waits for it; only the server's answer that there is none is
  // "no address", a read that got no answer is made again.
  auto submitAgain = [weak = ui::weakAs<OrderSubmitVC>(this)] {
    if (auto self = weak.lock()) self->submitMethod();
  };
  // When this returns true, this call ends here, and submitAgain later runs the whole check from
  // the top.
  if (address_.waitsOrAsksAgain(submitAgain, [this] { loadAddress(); })) return;
  if (!item_->addressid || item_->addressid->empty()) {
    ui::ProgressHUD::showErrorWithStatus(std::string("您未选择购买商品的收货地址"));
    return;
  }
  auto member = model::User::currentUser();
  if (!member) {
    ui::ProgressHUD::showErrorWithStatus(std::string("请您先登录"));
    return;
  }
  // member_id is set on item_ itself, so both the flash item and the cart copy below carry it.
  item_->member_id = member->iD;
  ui::ProgressHUD::showWithStatus("提交中...");

  if (MyCartTVC::settlesOneGoods(bespeakidType_)) {
    // Only one line would be ordered: the others are not shown as bought.
    if (cartArr_.size() > 1) {
      ui::ProgressHUD::showErrorWithStatus(std::string(MyCartTVC::kOneGoodsOnlyText));
      return;
    }
    const model::Cart& first = *cartArr_.front();
    auto miao = std::make_shared<model::OrderMiaosPost>();
    miao->member_id = item_->member_id;
    miao->pay_type = item_->pay_type;
    miao->pick_up_status = item_->pick_up_status;
    miao->addressid = item_->addressid;
    miao->note = item_->note;
    miao->pstime = item_->pstime;
    miao->number = first.num;
    // A non-empty gift_id is ordered in place of the cart line's own id.
    miao->productid = first.gift_id && !first.gift_id->empty() ? first.gift_id : first.iD;
    // The offer flag is true only for type '673'. The total is this one line's price times its
    // count, since a single line remains.
    session_->confirm(
        flashOrderConfirmation(first, miao, bespeakidType_ == "673", moneySum(cartArr_), addressShown()));
    if (auto* nav = navigationController()) nav->pushViewController(payScreenFor(session_), true);
    return;
  }

  // Cart ids are only needed on the roads below; the one-goods road has already returned.
  item_->cart_ids = cartIdsOf(cartArr_);

  if (bespeakidType_ == "669") {
    // asItStands cannot be empty here: the points sum was checked above and is computed the same
    // way.
    session_->confirm(*asItStands());
    return takeStep(*this);
  }
  // The confirmation receives a copy of item_, so later pay choices or note edits on this screen
  // do not change what the session holds.
  session_->confirm(cartOrderConfirmation(cartArr_, std::make_shared<model::OrderSubmit>(*item_), moneySum(cartArr_),
                                          addressShown()));
  if (auto* nav = navigationController()) nav->pushViewController(payScreenFor(session_), true);
}

// Ids 12 and 15 give "12,15"; the trailing comma is dropped, and no lines give an empty string.
std::string OrderSubmitVC::cartIdsOf(const model::Models<model::Cart>& carts) {
  std::string ids;
  for (const auto& cart : carts) ids += cart->iD.value_or("") + ",";
  if (!ids.empty()) ids.pop_back();
  return ids;
}

std::shared_ptr<model::OrderSubmit> OrderSubmitVC::pointsItem() const {
  // Works on a copy of item_, with note and ids taken from the screen as it stands now and the
  // points pay type, so item_ itself keeps the member's choice.
  auto points = std::make_shared<model::OrderSubmit>(*item_);
  points->note = noteOf(cartArr_, noteTextView_->text());
  points->cart_ids = cartIdsOf(cartArr_);
  points->pay_type = kPayTypePoints;
  return points;
}

std::optional<Confirmation> OrderSubmitVC::asItStands() const {
  // Only a points order is sent from here; the payment screen sends every other.
  if (bespeakidType_ != "669") return shown();
  auto points = integralSum(cartArr_);
  // No points sum means no confirmation: a line without points, or a sum out of bounds.
  if (!points) return std::nullopt;
  return pointsOrderConfirmation(cartArr_, pointsItem(), *points, addressShown());
}

void OrderSubmitVC::made(const std::optional<std::string>& text) {
  // Only a confirmation in front leaves: one the member covered with another screen pops nothing, and a
  // later "提交订单" says it was made and leaves then.
  if (!isOnScreen()) return;
  ui::ProgressHUD::showSuccessWithStatus(text);
  auto self = ui::shared(this);
  // After 0.8 s the screen leaves only if it is still in front. self is held shared, so the timer
  // keeps the screen alive until then.
  base::RunLoop::main().after(0.8, [self] {
    if (self->isOnScreen()) self->popToDetailVC();
  });
}

void OrderSubmitVC::popToDetailVC() { leaveLevels(*this, 2); }

}  // namespace shop
