/*
 * Builds and drives the page of one goods item, a scroll view over a fixed bottom bar. viewDidLoad
 * draws what the shared goods already holds, then refreshDetail asks the server. takeDetail writes
 * the reply into that same goods, and loadGoodsDetailUI and loadGoodsDetailNoteUI redraw from it.
 * The description HTML is measured once loaded, and its height is set on the web view's height
 * constraint. The count row and the add button both open the count chooser. The chosen count is
 * sent to the cart; then type "824" pushes an order submit for that one line, and any other type
 * pushes the cart.
 */
#include "shop/goods_detail_vc.h"

#include <cmath>
#include <cstdlib>

#include "api/api_client.h"
#include "base/log.h"
#include "base/money.h"
#include "base/notification_center.h"
#include "base/run_loop.h"
#include "base/settings.h"
#include "kit/screens.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "shop/format.h"
#include "shop/goods_num_select_view.h"
#include "shop/my_cart_tvc.h"
#include "shop/order_submit_vc.h"
#include "shop/stacked_button.h"
#include "ui/alert.h"
#include "ui/application.h"
#include "ui/gesture.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"
#include "ui/window.h"

namespace shop {

using namespace UIView_AutoSize;

namespace {

// Gray of the bottom bar that holds the add and cart buttons.
constexpr ui::Color kBarColor = ui::Color::rgb(0.345f, 0.353f, 0.345f);

// A reply value as text: texts as they are, numbers by their decimal text; nullopt for anything else.
std::optional<std::string> textOf(const nlohmann::json& value) {
  // Booleans, nulls, arrays and objects are neither strings nor numbers here, so they fall through
  // to nullopt and count as absent.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer() || value.is_number_unsigned()) return value.dump();
  // "%.15g" prints at most 15 significant digits, so 0.1 comes out as "0.1" and 8.5 as "8.5",
  // without the binary tail that 17 digits would show.
  if (value.is_number_float()) {
    std::string text = strFormat("%.15g", value.get<double>());
    return text;
  }
  return std::nullopt;
}

// The discount: the price in tenths of the old price, with one place ("8.5" for 85 %), rounded half up;
// none when either price is none or the old price is 0.
std::optional<std::string> discountText(const base::Amount& price, const base::Amount& oldPrice) {
  // Returning none here keeps the division below away from a zero or negative divisor.
  if (!price || !oldPrice || *oldPrice <= 0) return std::nullopt;
  // Adding half the divisor before dividing rounds price*100/oldPrice half up. Price 850, old
  // 1000: (170000+1000)/2000 = 85, giving "8.5". Price 335, old 1000: 68000/2000 = 34 (33.5
  // rounded up), giving "3.4".
  base::Cents tenths = (*price * 200 + *oldPrice) / (*oldPrice * 2);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// Width of the key window, used to scale the description page. It falls back to 375 when there is
// no key window yet.
double screenWidth() {
  if (ui::Window* window = ui::Application::shared().keyWindow()) return window->bounds().width();
  return 375;
}

}  // namespace

// baseItem_ starts as empty goods, so the detail request and every redraw always have goods to
// read and write, even before the creator sets one.
GoodsDetailVC::GoodsDetailVC() : baseItem_(std::make_shared<model::GoodsThumb>()) {}

// The bar is pinned to the bottom at 50 points. The failure row sits on the bar, and the scroll
// view ends at the row's top, not at the bar.
void GoodsDetailVC::loadView() {
  kit::QUScrollVC::loadView();
  ui::View& root = *view();
  ui::View& content = *contentView();

  auto bar = newUIViewWithBgColor(root, kBarColor);
  bar->makeConstraints({bar->leftAnchor() == root.leftAnchor(), bar->rightAnchor() == root.rightAnchor(),
                        bar->bottomAnchor() == root.bottomAnchor(), bar->heightAnchor() == 50});
  // Above the bar, where it shows whatever part of the page is scrolled into view.
  failedRow_ = kit::addFailedLoadRow(root, this, &GoodsDetailVC::refreshDetail);
  failedRow_->makeConstraints({failedRow_->leftAnchor() == root.leftAnchor(),
                               failedRow_->rightAnchor() == root.rightAnchor(),
                               failedRow_->bottomAnchor() == bar->topAnchor()});
  // remakeConstraints drops whatever the base scroll screen placed on the scroll view and pins it
  // to the root instead.
  scrollView()->remakeConstraints({scrollView()->topAnchor() == root.topAnchor(),
                                   scrollView()->leftAnchor() == root.leftAnchor(),
                                   scrollView()->rightAnchor() == root.rightAnchor(),
                                   scrollView()->bottomAnchor() == failedRow_->topAnchor(),
                                   scrollView()->widthAnchor() == root.widthAnchor()});

  topImgView_ = newUIImageView(content);
  // The picture is inset 10 points on each side, and its height equals its width, so it is always
  // square.
  topImgView_->makeConstraints({topImgView_->topAnchor() == content.topAnchor(),
                                topImgView_->leftAnchor() == content.leftAnchor() + 10,
                                topImgView_->rightAnchor() == content.rightAnchor() - 10,
                                topImgView_->heightAnchor() == topImgView_->widthAnchor()});

  nameLable_ = newUILable(content);
  nameLable_->makeConstraints({nameLable_->topAnchor() == topImgView_->bottomAnchor() + 10,
                               nameLable_->leftAnchor() == topImgView_->leftAnchor(),
                               nameLable_->rightAnchor() == topImgView_->rightAnchor(),
                               nameLable_->heightAnchor() == 30});

  priceNewLable_ = newUILableWithText(content, std::nullopt, kit::kThemeColor, ui::Font::systemFont(15));
  priceNewLable_->makeConstraints({priceNewLable_->topAnchor() == nameLable_->bottomAnchor(),
                                   priceNewLable_->leftAnchor() == nameLable_->leftAnchor(),
                                   priceNewLable_->heightAnchor() == 30});
  priceOldLable_ = newUILableWithText(content, std::nullopt, ui::Color::gray(), ui::Font::systemFont(15));
  priceOldLable_->makeConstraints({priceOldLable_->topAnchor() == priceNewLable_->topAnchor(),
                                   priceOldLable_->leftAnchor() == priceNewLable_->rightAnchor() + 10,
                                   priceOldLable_->heightAnchor() == 30});
  // The merchant link is 65 points wide, right-aligned on the price row, and hidden while the
  // goods has no shop id.
  shopBtn_ = newUIButtonWithTarget(content, this, &GoodsDetailVC::shopMethod, std::string("商家详情>"),
                                   kit::kThemeColor, ui::Font::systemFont(14));
  shopBtn_->makeConstraints({shopBtn_->topAnchor() == priceNewLable_->topAnchor(),
                             shopBtn_->rightAnchor() == nameLable_->rightAnchor(), shopBtn_->widthAnchor() == 65,
                             shopBtn_->heightAnchor() == 30});

  // The discount badge has rounded corners, and clipping keeps its background inside them.
  zheLable_ = newUILableWithText(content, std::nullopt, ui::Color::whiteColor(), ui::Font::systemFont(14));
  zheLable_->setBackgroundColor(kit::kThemeColor);
  zheLable_->setCornerRadius(5);
  zheLable_->setClipsToBounds(true);
  zheLable_->makeConstraints({zheLable_->topAnchor() == priceNewLable_->bottomAnchor(),
                              zheLable_->leftAnchor() == nameLable_->leftAnchor(), zheLable_->heightAnchor() == 30});

  auto line1 = newDefaultLineView(content);
  line1->makeConstraints({line1->topAnchor() == zheLable_->bottomAnchor() + 10,
                          line1->leftAnchor() == nameLable_->leftAnchor(),
                          line1->rightAnchor() == nameLable_->rightAnchor(), line1->heightAnchor() == 1});

  // A 45-point row showing the chosen count. A tap on it opens the same chooser as the add button.
  auto numRow = newUIView(content);
  numRow->makeConstraints({numRow->topAnchor() == line1->bottomAnchor(), numRow->leftAnchor() == line1->leftAnchor(),
                           numRow->rightAnchor() == line1->rightAnchor(), numRow->heightAnchor() == 45});
  auto chosenTitle = newUILableWithText(*numRow, std::string("已选："), ui::Color::gray(), ui::Font::systemFont(14));
  chosenTitle->makeConstraints({chosenTitle->leftAnchor() == numRow->leftAnchor(),
                                chosenTitle->topAnchor() == numRow->topAnchor(),
                                chosenTitle->bottomAnchor() == numRow->bottomAnchor()});
  numLable_ = newUILableWithText(*numRow, std::nullopt, ui::Color::black(), ui::Font::systemFont(14));
  numLable_->makeConstraints({numLable_->leftAnchor() == chosenTitle->rightAnchor() + 10,
                              numLable_->topAnchor() == numRow->topAnchor(),
                              numLable_->bottomAnchor() == numRow->bottomAnchor()});
  auto arrow = newUIImageViewWithImg(*numRow, ui::Image::named("accmore.png"));
  arrow->makeConstraints({arrow->rightAnchor() == numRow->rightAnchor() - 10,
                          arrow->centerYAnchor() == numRow->centerYAnchor(), arrow->widthAnchor() == 15,
                          arrow->heightAnchor() == 20});
  auto rowTap = ui::make<ui::TapGestureRecognizer>();
  rowTap->addTarget(this, &GoodsDetailVC::SingleSizeTap);
  numRow->addGestureRecognizer(rowTap);

  auto line2 = newDefaultLineView(content);
  line2->makeConstraints({line2->topAnchor() == numRow->bottomAnchor(), line2->leftAnchor() == line1->leftAnchor(),
                          line2->rightAnchor() == line1->rightAnchor(), line2->heightAnchor() == 1});
  auto noteTitle = newUILableWithText(content, std::string("商品简介："), ui::Color::gray(), ui::Font::systemFont(14));
  noteTitle->makeConstraints({noteTitle->topAnchor() == line2->bottomAnchor(),
                              noteTitle->leftAnchor() == line2->leftAnchor(), noteTitle->heightAnchor() == 30});

  // The page does not scroll by itself; its height constraint starts at 1 and is replaced by the
  // page's measured height. Because its bottom is pinned to the content's bottom, the scrolled
  // content grows with it.
  goodsNoteView_ = ui::make<ui::WebView>();
  content.addSubview(goodsNoteView_);
  goodsNoteView_->setBackgroundColor(ui::Color::clear());
  goodsNoteView_->setOpaque(false);
  goodsNoteView_->setScalesPageToFit(true);
  goodsNoteView_->scrollView()->setScrollEnabled(false);
  goodsNoteView_->setDelegate(ui::weakAs<ui::WebViewDelegate>(this));
  auto made = goodsNoteView_->makeConstraints({goodsNoteView_->topAnchor() == noteTitle->bottomAnchor(),
                                               goodsNoteView_->leftAnchor() == content.leftAnchor(),
                                               goodsNoteView_->rightAnchor() == content.rightAnchor(),
                                               goodsNoteView_->heightAnchor() == 1,
                                               goodsNoteView_->bottomAnchor() == content.bottomAnchor()});
  // Index 3 is the fourth constraint in the list above, the height. Reordering that list would
  // make noteHeight_ a different constraint.
  noteHeight_ = made[3];

  // The cart button takes the bar's right 100 points; the add button, 110 wide, is pinned to the
  // cart button's left edge.
  addCartBtn_ = UIView_Custom::addBButonWithTitle(*bar, std::string("加入购物车"), this, &GoodsDetailVC::addToCartMethod);
  addCartBtn_->setCornerRadius(0);
  auto cart = ui::make<StackedButton>();
  cart->setImageTop(2);
  cart->setSpacing(0);
  cart->setTitle(std::string("购物车"), ui::ControlStateNormal);
  cart->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  cart->titleLabel()->setFont(ui::Font::systemFont(15));
  cart->setImage(ui::Image::named("btn_cart.png"), ui::ControlStateNormal);
  cart->addTarget(this, &GoodsDetailVC::gotoCartMethod, ui::ControlEventTouchUpInside);
  bar->addSubview(cart);
  cartBtn_ = cart;
  cartBtn_->makeConstraints({cartBtn_->rightAnchor() == bar->rightAnchor(), cartBtn_->topAnchor() == bar->topAnchor(),
                             cartBtn_->bottomAnchor() == bar->bottomAnchor(), cartBtn_->widthAnchor() == 100});
  addCartBtn_->makeConstraints({addCartBtn_->rightAnchor() == cartBtn_->leftAnchor(),
                                addCartBtn_->topAnchor() == bar->topAnchor(),
                                addCartBtn_->bottomAnchor() == bar->bottomAnchor(), addCartBtn_->widthAnchor() == 110});
}

// Draws what the goods already holds, for instance the list's data, before the detail request is
// sent.
void GoodsDetailVC::viewDidLoad() {
  kit::QUScrollVC::viewDidLoad();
  setTitle(std::string("商品详情"));
  goodsNumber_ = 1;
  loadGoodsDetailUI();
  refreshDetail();
}

// The failure row is folded before each request and shown again only if this reply also gets no
// answer.
void GoodsDetailVC::refreshDetail() {
  failedRow_->fold();
  ui::ProgressHUD::showWithStatus("加载中...");
  // The reply holds the screen strongly, so it lives until the reply is handled.
  auto self = ui::shared(this);
  api::APIClient::sharedClient().getProductInfoWithTag(
      api::Tag(self), baseItem_->_id, [self](std::shared_ptr<model::GoodsThumb> goods, api::APIObjectPtr reply) {
        // Details are taken only with goods and status "y". A refused reply changes nothing and
        // shows no failure row, but the screen still redraws below.
        if (goods && reply && reply->status == "y") takeDetail(*self->baseItem_, reply->products);
        ui::ProgressHUD::dismiss();
        // Details that never came are no goods without details: the screen says so and keeps what it
        // shows, and a tap on the row asks again.
        if (reply && reply->isFailureWithoutAnswer()) self->failedRow_->showFailure(*reply);
        // Redraws on every reply, so the description page loads again after each refresh from the
        // failure row.
        self->loadGoodsDetailUI();
        self->loadGoodsDetailNoteUI();
      });
}

// Dismisses a pending "加载中..." so it is not left over the screen that comes next.
void GoodsDetailVC::viewWillDisappear(bool animated) {
  kit::QUScrollVC::viewWillDisappear(animated);
  ui::ProgressHUD::dismiss();
}

// Only eight keys are copied: note, g_yprice, price (into g_price), name, color, size, img and
// shop_id. Points, stock, times and the type id keep the creator's values.
void GoodsDetailVC::takeDetail(model::GoodsThumb& goods, const nlohmann::json& products) {
  if (!products.is_object()) return;
  // A missing key, a value that is neither text nor a number, or an empty text gives nullopt, and
  // the goods keeps its old field. With {"name": "", "shop_id": 12}, the name stays and shop_id
  // becomes "12".
  auto value = [&](const char* key) -> std::optional<std::string> {
    auto found = products.find(key);
    if (found == products.end()) return std::nullopt;
    auto text = textOf(*found);
    if (!text || text->empty()) return std::nullopt;
    return text;
  };
  // A price the reply holds is the price now; one that is no amount ("abc", "Infinity") is none, never
  // the list's old figure nor zero.
  auto amount = [&](const char* key, base::Amount& field) {
    // value() only tests that the key has text; the amount is read from the raw reply value.
    if (value(key)) field = base::amountCentsOf(products.at(key));
  };
  if (auto v = value("note")) goods.g_note = v;
  amount("g_yprice", goods.g_yprice);
  amount("price", goods.g_price);
  if (auto v = value("name")) goods.g_name = v;
  if (auto v = value("color")) goods.g_color = v;
  if (auto v = value("size")) goods.g_size = v;
  if (auto v = value("img")) goods.g_img = v;
  if (auto v = value("shop_id")) goods.shop_id = v;
}

// Every visibility is set on each call, so a redraw after the reply can both show and hide what
// the first draw did.
void GoodsDetailVC::loadGoodsDetailUI() {
  const model::GoodsThumb& goods = *baseItem_;
  nameLable_->setText(goods.g_name);
  auto zhe = discountText(goods.g_price, goods.g_yprice);
  // The badge text is padded with a space on each side, e.g. " 8.5折 ", or left empty when there is
  // no discount.
  zheLable_->setText(zhe ? " " + *zhe + "折 " : std::string());
  numLable_->setText(strFormat("%i件", goodsNumber_));
  topImgView_->setImageWithURL(APIObject_Additions::goodsImageurl(goods.g_img), ui::Image::named("bj.png"));
  // Type "669" shows points instead of money; an unset type compares unequal here. The badge text
  // set above stays but is hidden.
  if (bespeakidType_ == "669") {
    priceNewLable_->setText("积分：" + base::amountText(goods.g_integral).value_or(""));
    priceOldLable_->setHidden(true);
    zheLable_->setHidden(true);
  } else {
    // An old price of 0, or none that is an amount, is no price to compare with.
    std::string oldPrice = base::yuanText(goods.g_yprice, "元");
    // Two prices that are both none also compare equal and hide the old price. Price 850, old
    // 1000: both labels show, and the badge reads 8.5.
    bool hideOld = goods.g_price == goods.g_yprice || !goods.g_yprice || *goods.g_yprice == 0;
    priceOldLable_->setHidden(hideOld);
    zheLable_->setHidden(hideOld || !zhe);
    priceOldLable_->setAttributedText(NSAttributedString_Custom::hengxianWithStr(oldPrice));
    priceNewLable_->setText(base::yuanText(goods.g_price, "元"));
  }
  shopBtn_->setHidden(!goods.shop_id || goods.shop_id->empty());
  // Goods of type "824" show the add button with its time text and have no cart button.
  if (goods.g_type_id == "824") {
    addCartBtn_->setTitle(goods.strWithTimeShow(), ui::ControlStateNormal);
    cartBtn_->setHidden(true);
  } else {
    addCartBtn_->setTitle(std::string("加入购物车"), ui::ControlStateNormal);
    cartBtn_->setHidden(false);
  }
}

void GoodsDetailVC::loadGoodsDetailNoteUI() {
  // A note under two characters loads nothing; characterCount counts "一" as one, so it is skipped.
  if (!baseItem_->g_note || characterCount(*baseItem_->g_note) < 2) return;
  ui::ProgressHUD::showWithStatus("加载商家详情...");
  // Relative image paths in the note resolve against the image root's gift_imgs folder. Either web
  // view callback below dismisses the HUD.
  goodsNoteView_->loadHTMLString(*baseItem_->g_note, base::Settings::shared().imageRoot() + "gift_imgs/");
}

void GoodsDetailVC::webViewDidFinishLoad(ui::WebView& webView) {
  ui::ProgressHUD::dismiss();
  // atof gives 0 for an empty or non-numeric result, which the width test below catches.
  double height = std::atof(webView.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight").c_str());
  double width = std::atof(webView.stringByEvaluatingJavaScriptFromString("document.body.scrollWidth").c_str());
  // A page without width cannot be scaled to the screen: the view keeps its height.
  double deviceHeight = width > 0 ? height * (screenWidth() / width) : noteHeight_->constant();
  base::debugLine(strFormat("htmlHeightValue: %f  htmlWidthValue: %f  htmlDeviceHeight: %f", height, width,
                            deviceHeight));
  noteHeight_->setConstant(deviceHeight);
}

void GoodsDetailVC::webViewDidFailLoadWithError(ui::WebView&, const std::string&) { ui::ProgressHUD::dismiss(); }

void GoodsDetailVC::shopMethod() {
  // Guarded as well as hidden, so a call without a shop id does nothing.
  if (!baseItem_->shop_id || baseItem_->shop_id->empty()) return;
  auto menu = kit::ScreenRegistry::shared().foodMenuWithShopId(baseItem_->shop_id);
  menu->setHidesBottomBarWhenPushed(true);
  if (auto* nav = navigationController()) nav->pushViewController(std::move(menu), true);
}

void GoodsDetailVC::addToCartMethod() { SingleSizeTap(); }

void GoodsDetailVC::SingleSizeTap() {
  // Without a login the login screen is pushed instead, and nothing else happens.
  if (kit::ScreenRegistry::shared().needPushLoginVC(*this)) return;
  const model::GoodsThumb& goods = *baseItem_;
  // For type "824" goods, the chooser opens only inside the time window and while stock remains. A
  // missing or unreadable begin or end time skips that side's check.
  if (goods.g_type_id == "824") {
    auto begin = AFDataDefine_Additions::timeValue(goods.begintime.value_or(""));
    auto end = AFDataDefine_Additions::timeValue(goods.endtime.value_or(""));
    base::Date now = AFDataDefine_Additions::currentCustomDate();
    if (begin && *begin > now) {
      ui::ProgressHUD::showErrorWithStatus(std::string("未开始"));
      return;
    }
    if (end && *end < now) {
      ui::ProgressHUD::showErrorWithStatus(std::string("已结束"));
      return;
    }
    if (goods.g_num <= 0) {
      ui::ProgressHUD::showErrorWithStatus(std::string("已抢光"));
      return;
    }
  }
  auto chooser = GoodsNumSelectView::showWithItem(baseItem_, bespeakidType_);
  auto self = ui::shared(this);
  // The chooser's callback holds the screen strongly until the member chooses.
  chooser->setCallBack([self](int count, std::optional<std::string> color, std::optional<std::string> size) {
    self->chosen(count, color, size);
  });
}

void GoodsDetailVC::chosen(int count, const std::optional<std::string>& color, const std::optional<std::string>& size) {
  base::debugLine(strFormat("您已经选择了%i color:%s  size:%s", count, color.value_or("(null)").c_str(),
                            size.value_or("(null)").c_str()));
  // The count is stored and shown before the request, so it stays even when the add fails.
  goodsNumber_ = count;
  numLable_->setText(strFormat("%i件", count));
  ui::ProgressHUD::showWithStatus("处理中...");
  auto self = ui::shared(this);
  // The last flag tells the server the goods is paid in points (type "669").
  api::APIClient::sharedClient().inst_cart_productWithTag(
      api::Tag(self), baseItem_->_id, goodsNumber_, bespeakidType_ == "669",
      [self, color, size](api::APIObjectPtr reply) {
        // Whether the screen is in front is read once, as the reply arrives.
        bool shown = self->isOnScreen();
        bool unknown = !reply || reply->isFailureWithoutAnswer();
        // Added, or perhaps added: a cart the member opened meanwhile reads what it holds now.
        if (self->bespeakidType_ != "824" && (unknown || reply->isSuccess()))
          base::NotificationCenter::defaultCenter().post(kCartChangedNotification);
        // A detail the member has left (for the cart, say) neither speaks nor pushes a second screen.
        if (!shown) return;
        // For type "824", an unanswered add goes on to the error message below instead of the cart
        // alert.
        if (unknown && self->bespeakidType_ != "824") return self->tellAddMayHaveHappened();
        if (!reply || !reply->isSuccess()) {
          ui::ProgressHUD::showErrorWithStatus(reply ? reply->infoText() : std::nullopt);
          return;
        }
        if (self->bespeakidType_ == "824") {
          ui::ProgressHUD::dismiss();
          model::GoodsThumb& goods = *self->baseItem_;
          // The stock is lowered in the shared goods. With 2 left and 2 bought it reaches 0, and
          // the next tap says "已抢光" without asking the server.
          goods.g_num -= self->goodsNumber_;
          auto line = std::make_shared<model::Cart>();
          line->iD = goods._id;
          line->name = goods.g_name;
          line->num = self->goodsNumber_;
          line->img = goods.g_img;
          line->color = color;
          line->size = size;
          line->price = goods.g_price;
          // Points are converted from the goods' points text; missing points convert from an empty
          // text.
          line->integral = base::amountCents(goods.g_integral.value_or(""));
          auto submit = ui::make<OrderSubmitVC>();
          // The order screen gets a single line holding this goods, the count, and the color and
          // size chosen.
          submit->setCartArr({line});
          submit->setBespeakidType(self->bespeakidType_);
          if (auto* nav = self->navigationController()) nav->pushViewController(submit, true);
          return;
        }
        // The cart is pushed half a second after the success message, and only if the member is
        // still on this screen.
        base::RunLoop::main().after(0.5, [self] {
          if (self->isOnScreen()) self->gotoCartMethod();
        });
        ui::ProgressHUD::showSuccessWithStatus(reply->infoText());
      });
}

// The alert holds the screen weakly, so a screen that has gone does not come back from the alert.
// "取消" only closes it.
void GoodsDetailVC::tellAddMayHaveHappened() {
  // Adding again would make a second piece of what may be there: the cart tells.
  ui::ProgressHUD::dismiss();
  auto alert = ui::make<ui::AlertView>(std::string("提示"), std::string(kAddMayHaveHappenedText));
  std::weak_ptr<GoodsDetailVC> weakSelf = std::static_pointer_cast<GoodsDetailVC>(ui::shared(this));
  alert->setPresenter(weakSelf);
  alert->addButton("取消", ui::AlertView::ButtonType::Cancel);
  alert->addButton("购物车", ui::AlertView::ButtonType::Default, [weakSelf](ui::AlertView&) {
    if (auto self = weakSelf.lock(); self && self->isOnScreen()) self->gotoCartMethod();
  });
  alert->show();
}

void GoodsDetailVC::gotoCartMethod() {
  if (kit::ScreenRegistry::shared().needPushLoginVC(*this)) return;
  // The cart screen is chosen by the list's type id, the same one sent with the add.
  auto cart = kit::ScreenRegistry::shared().cart(bespeakidType_);
  if (auto* nav = navigationController()) nav->pushViewController(std::move(cart), true);
}

}  // namespace shop
