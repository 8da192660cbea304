/*
 * Runs the merchant detail screen. loadView stacks its views top to bottom in the scroll content
 * and keeps the introduction page's height constraint. viewDidLoad paints the merchant it was
 * given. Only when both a merchant id and a category id are present does it ask the shared client
 * for the merchant record and the set menus, which may answer in either order. Replies repaint
 * through loadHotelDetail and loadHotelArrData, or leave a failure that showFailures shows and
 * askAgain retries. A tapped row sets selectIndex_ from its tag, and yuyueMethod books that set
 * menu after the login check.
 */
#include "merchant/seller_detail_vc.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "api/api_client.h"
#include "base/log.h"
#include "base/settings.h"
#include "kit/screens.h"
#include "kit/view_factories.h"
#include "merchant/seller_yuding_vc.h"
#include "merchant/shop_combo_view.h"
#include "merchant/telephone.h"
#include "model/code_tables.h"
#include "ui/application.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace merchant {

using namespace UIView_AutoSize;

namespace {

constexpr double kMargin = 10;

bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// Reads the leading number with strtod, and text that starts with no number gives 0. For example,
// "12px" gives 12 and "abc" gives 0. "inf" and "nan" come back as infinity and NaN, so callers
// must check the result is finite.
double readNumber(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  double value = std::strtod(begin, &end);
  return end == begin ? 0 : value;
}

}  // namespace

double pageHeightOnScreen(const std::string& scrollHeight, const std::string& scrollWidth, double screenWidth) {
  double height = readNumber(scrollHeight);
  double width = readNumber(scrollWidth);
  // Example: scrollHeight "900", scrollWidth "980" and a 375 screen give a scale of 375/980, about
  // 0.383, and a height of about 344.4. A width that is negative or not finite also leaves the
  // scale at 1.
  double scale = std::isfinite(width) && width > 0 ? screenWidth / width : 1;
  double result = height * scale;
  return std::isfinite(result) && result > 0 ? result : 0;
}

// Starts with an empty merchant so the header can paint before any reply. setSeller can still
// replace it with null, and loadHotelDetail and the requests allow for that.
SellerDetailVC::SellerDetailVC() : seller_(std::make_shared<model::Seller>()) {}

void SellerDetailVC::loadView() {
  QUScrollVC::loadView();
  ui::View& content = *contentView();

  topImgView_ = newUIImageView(content);
  topImgView_->setContentMode(ui::ContentMode::ScaleToFill);
  topImgView_->setClipsToBounds(true);
  // Full width and 0.8 of it high, e.g. 300 high on a 375-wide screen.
  topImgView_->makeConstraints({topImgView_->topAnchor() == content.topAnchor(),
                                topImgView_->leftAnchor() == content.leftAnchor(),
                                topImgView_->rightAnchor() == content.rightAnchor(),
                                topImgView_->heightAnchor() == topImgView_->widthAnchor() * 0.8});

  nameLable_ = newUILable(content);
  nameLable_->makeConstraints({nameLable_->topAnchor() == topImgView_->bottomAnchor() + kMargin,
                               nameLable_->leftAnchor() == content.leftAnchor() + kMargin,
                               nameLable_->heightAnchor() == 30, nameLable_->widthAnchor() >= 60});

  discountLable_ = newUILableWithText(content, std::nullopt, ui::Color::whiteColor(), ui::Font::systemFont(15));
  discountLable_->setBackgroundColor(ui::Color::rgb(0.004f, 0.706f, 0.6f));
  discountLable_->makeConstraints({discountLable_->leftAnchor() == nameLable_->rightAnchor() + kMargin,
                                   discountLable_->centerYAnchor() == nameLable_->centerYAnchor(),
                                   discountLable_->heightAnchor() == 20});

  telLable_ = ui::make<ui::MarkupLabel>();
  content.addSubview(telLable_);
  telLable_->makeConstraints({telLable_->topAnchor() == nameLable_->bottomAnchor(),
                              telLable_->leftAnchor() == nameLable_->leftAnchor(), telLable_->heightAnchor() == 20,
                              telLable_->widthAnchor() == 150});

  addressLable_ = newUILableWithText(content, std::nullopt, ui::Color::black(), ui::Font::systemFont(14));
  addressLable_->setNumberOfLines(0);
  addressLable_->makeConstraints({addressLable_->topAnchor() == telLable_->bottomAnchor(),
                                  addressLable_->leftAnchor() == nameLable_->leftAnchor(),
                                  addressLable_->rightAnchor() == content.rightAnchor() - kMargin,
                                  addressLable_->heightAnchor() == 40});

  failedRow_ = kit::addFailedLoadRow(content, this, &SellerDetailVC::askAgain);
  failedRow_->makeConstraints({failedRow_->topAnchor() == addressLable_->bottomAnchor() + kMargin,
                               failedRow_->leftAnchor() == content.leftAnchor(),
                               failedRow_->rightAnchor() == content.rightAnchor()});

  comboView_ = newUIView(content);
  comboView_->setClipsToBounds(true);
  // Height 0 until set menus arrive. loadHotelArrData then replaces these constraints with ones
  // that end 10 below the last row.
  comboView_->makeConstraints({comboView_->topAnchor() == failedRow_->bottomAnchor(),
                               comboView_->leftAnchor() == content.leftAnchor(),
                               comboView_->rightAnchor() == content.rightAnchor(), comboView_->heightAnchor() == 0});

  auto caption = newUILableWithText(content, "店铺简介：", ui::Color::gray(), ui::Font::systemFont(14));
  caption->makeConstraints({caption->topAnchor() == comboView_->bottomAnchor(),
                            caption->leftAnchor() == nameLable_->leftAnchor(),
                            caption->rightAnchor() == nameLable_->rightAnchor(),
                            caption->heightAnchor() == nameLable_->heightAnchor()});

  hotelNoteView_ = ui::make<ui::WebView>();
  content.addSubview(hotelNoteView_);
  hotelNoteView_->setOpaque(false);
  hotelNoteView_->setBackgroundColor(ui::Color::clear());
  hotelNoteView_->setScalesPageToFit(true);
  hotelNoteView_->scrollView()->setBounces(false);
  hotelNoteView_->setDelegate(ui::weakAs<ui::WebViewDelegate>(this));
  auto made = hotelNoteView_->makeConstraints({hotelNoteView_->topAnchor() == caption->bottomAnchor(),
                                               hotelNoteView_->leftAnchor() == content.leftAnchor(),
                                               hotelNoteView_->rightAnchor() == content.rightAnchor(),
                                               hotelNoteView_->heightAnchor() == 1});
  // The height constraint must stay last in the list above, because back() picks it.
  // webViewDidFinishLoad later changes its constant from the starting 1.
  noteHeight_ = made.back();
  // The scroll content ends 60 below the introduction, so the scrollable size follows the page
  // when it is resized.
  content.makeConstraints({content.bottomAnchor() == hotelNoteView_->bottomAnchor() + 60});
}

void SellerDetailVC::viewDidLoad() {
  QUScrollVC::viewDidLoad();
  setTitle("商家详情");
  comboArr_.clear();
  selectIndex_ = -1;
  loadHotelDetail();

  auto shopid = seller_ ? seller_->iD : std::nullopt;
  // Both requests need the merchant, and the set menus need the category too.
  if (!hasText(shopid) || !hasText(bespeakid_)) return;
  requestDetail();
  requestSetMenus();
}

// Shows the loading status while the record is asked for. The callback holds a strong pointer to
// the screen, so a popped screen lives on until this reply comes.
void SellerDetailVC::requestDetail() {
  ui::ProgressHUD::showWithStatus("加载中...");
  auto self = ui::shared(this);
  api::APIClient::sharedClient().shopWithTag(
      self, seller_ ? seller_->iD : std::nullopt, [self](std::shared_ptr<model::Seller> seller, api::APIObjectPtr reply) {
        // The failure is kept only when no merchant came and the reply is a failure without an
        // answer, such as a network failure. Any other reply clears it.
        self->detailFailure_ = !seller && reply && reply->isFailureWithoutAnswer() ? reply : nullptr;
        self->showFailures();
        // No merchant and no success covers both a network failure and a refusal from the server.
        // Either one shows an error with the reply's info text and keeps the old merchant.
        if (!seller && !(reply && reply->isSuccess())) {
          ui::ProgressHUD::showErrorWithStatus(reply ? reply->infoText() : std::nullopt);
          return;
        }
        ui::ProgressHUD::dismiss();
        if (!seller) return;  // a reply without a merchant keeps the one shown
        self->seller_ = std::move(seller);
        self->loadHotelDetail();
      });
}

void SellerDetailVC::requestSetMenus() {
  auto self = ui::shared(this);
  api::APIClient::sharedClient().shopComboWithTag(
      self, seller_ ? seller_->iD : std::nullopt, bespeakid_,
      [self](api::ListOf<model::ShopCombo> list, api::APIObjectPtr reply) {
        // Set menus that never came are not "none": the rows shown stay, and the failure row says so.
        if (!list && reply && reply->isFailureWithoutAnswer()) {
          self->setMenusFailure_ = reply;
          self->showFailures();
          return;
        }
        // Any other reply clears the failure and replaces the set menus, including a refusal that
        // carries no list. An absent list becomes empty, which removes the rows and hides the
        // button.
        self->setMenusFailure_ = nullptr;
        self->showFailures();
        self->comboArr_ = list.value_or(model::Models<model::ShopCombo>{});
        self->loadHotelArrData();
      });
}

void SellerDetailVC::askAgain() {
  // Which loads to repeat must be read before both failures are cleared. The row folds at once,
  // and a load that fails again brings it back. Example: if only the set menus failed, only they
  // are asked for again.
  bool detail = detailFailure_ != nullptr, setMenus = setMenusFailure_ != nullptr;
  detailFailure_ = setMenusFailure_ = nullptr;
  showFailures();
  if (detail) requestDetail();
  if (setMenus) requestSetMenus();
}

void SellerDetailVC::showFailures() {
  if (!failedRow_) return;
  // When both loads failed, the text of the set-menu failure is the one shown.
  const auto& failure = setMenusFailure_ ? setMenusFailure_ : detailFailure_;
  if (failure) {
    failedRow_->showFailure(*failure);
  } else {
    failedRow_->fold();
  }
}

void SellerDetailVC::viewWillDisappear(bool animated) {
  QUScrollVC::viewWillDisappear(animated);
  ui::ProgressHUD::dismiss();
}

void SellerDetailVC::loadHotelDetail() {
  if (!isViewLoaded()) return;
  // The tap action holds the screen weakly, since the label it sits in is owned by the screen.
  std::weak_ptr<SellerDetailVC> weakSelf = ui::shared(this);
  ui::MarkupStyle body, hengxian, help, thumb;
  body.font = ui::Font::systemFont(16);
  body.color = ui::Color::rgb(0.137f, 0.651f, 0.894f);
  hengxian.color = ui::Color::white(0.6f);
  hengxian.strikethrough = true;
  help.action = [weakSelf] {
    if (auto self = weakSelf.lock()) self->telephoneTapped();
  };
  thumb.image = ui::Image::named("tel.png");
  // The style names the telephone markup can use: body for the number's font and colour, hengxian
  // for grey struck-out text, help for a tap that calls telephoneTapped, and thumb for the tel.png
  // icon.
  telLable_->setStyleBook({{"body", body}, {"hengxian", hengxian}, {"help", help}, {"thumb", thumb}});

  model::Seller empty;
  const model::Seller& seller = seller_ ? *seller_ : empty;
  telLable_->setText(telephoneMarkup(seller.mobile));
  underlineText(*telLable_);
  nameLable_->setText(seller.name);
  addressLable_->setText(seller.address);
  // A space pads each side, so "8折" shows as " 8折 ". The label hides when the discount is absent
  // or empty.
  discountLable_->setText(" " + seller.discount.value_or("") + " ");
  discountLable_->setHidden(!hasText(seller.discount));
  topImgView_->setImageWithURL(APIObject_Additions::shopImageurl(seller.bimgs_url), ui::Image::named("bj.png"));

  // Only an introduction of at least 3 characters loads, counted as characters rather than bytes.
  // "简介" (2) does not load; "<p>" and "店简介" do. Relative paths in the page resolve under the image
  // root's shop_imgs/, and the loading status stays until webViewDidFinishLoad.
  if (characterCount(seller.note) >= 3) {
    ui::ProgressHUD::showWithStatus("加载商家详情...");
    hotelNoteView_->loadHTMLString(*seller.note, base::Settings::shared().imageRoot() + "shop_imgs/");
  }
}

void SellerDetailVC::loadHotelArrData() {
  if (!isViewLoaded()) return;
  comboView_->setBackgroundColor(ui::Color::rgb(0.757f, 0.761f, 0.757f));
  UIView_Additions::removeAllSubviews(*comboView_);
  if (!comboArr_.empty()) {
    auto layout = ShopComboView::layoutFor(bespeakid_);
    // Service rows take the height of their content. Every other layout makes each row 0.23 of the
    // area's width high, e.g. 86.25 on a 375-wide area.
    bool fixedHeight = layout != ShopComboView::Layout::Service;
    ui::View* previous = nullptr;
    for (size_t i = 0; i < comboArr_.size(); ++i) {
      auto row = ShopComboView::initWithBespeakidType(bespeakid_);
      row->setDelegate(ui::weakAs<kit::QUItemBtnViewDelegate>(this));
      // Tags run 110, 111, and so on, so selectItemBtnView can recover the index from a tapped
      // row.
      row->setTag(kComboTagBase + int(i));
      comboView_->addSubview(row);
      auto top = previous ? (row->topAnchor() == previous->bottomAnchor() + 2)
                          : (row->topAnchor() == comboView_->topAnchor());
      if (fixedHeight) {
        row->makeConstraints({top, row->leftAnchor() == comboView_->leftAnchor(),
                              row->rightAnchor() == comboView_->rightAnchor(),
                              row->heightAnchor() == comboView_->widthAnchor() * 0.23});
      } else {
        row->makeConstraints(
            {top, row->leftAnchor() == comboView_->leftAnchor(), row->rightAnchor() == comboView_->rightAnchor()});
      }
      row->reloadDataWithItem(comboArr_[i]);
      row->setSelectState(false);
      previous = row.get();
    }
    ui::View& content = *contentView();
    // Replaces the height-0 constraint with a bottom edge 10 below the last row. Example: two
    // 86.25-high rows give 86.25 + 2 + 86.25 + 10 = 184.5.
    comboView_->remakeConstraints({comboView_->leftAnchor() == content.leftAnchor(),
                                   comboView_->rightAnchor() == content.rightAnchor(),
                                   comboView_->topAnchor() == failedRow_->bottomAnchor(),
                                   comboView_->bottomAnchor() == previous->bottomAnchor() + kMargin});
  }

  // The button is made once, on the root view rather than the scroll content, so it stays at the
  // bottom while the page scrolls. It exists only after the first set-menu answer.
  if (!yuyueButton_) {
    ui::View& root = *view();
    yuyueButton_ = UIView_Custom::addBButonWithTitle(root, "预约", this, &SellerDetailVC::yuyueMethod);
    yuyueButton_->titleLabel()->setFont(ui::Font::systemFont(18));
    yuyueButton_->setCornerRadius(0);
    yuyueButton_->makeConstraints({yuyueButton_->leftAnchor() == root.leftAnchor(),
                                   yuyueButton_->rightAnchor() == root.rightAnchor(),
                                   yuyueButton_->bottomAnchor() == root.bottomAnchor(),
                                   yuyueButton_->heightAnchor() == yuyueButton_->widthAnchor() * 0.12});
  }
  yuyueButton_->setHidden(comboArr_.empty());
}

void SellerDetailVC::telephoneTapped() {
  auto url = telephoneURL(seller_ ? seller_->mobile : std::nullopt);
  if (!url) {
    ui::ProgressHUD::showErrorWithStatus(kNoPhoneText);
    return;
  }
  ui::Application::shared().openURL(*url);
}

void SellerDetailVC::webViewDidFinishLoad(ui::WebView& webView) {
  ui::ProgressHUD::dismiss();
  std::string scrollHeight = webView.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight");
  std::string scrollWidth = webView.stringByEvaluatingJavaScriptFromString("document.body.scrollWidth");
  double screenWidth = view()->bounds().width();
  double height = pageHeightOnScreen(scrollHeight, scrollWidth, screenWidth);
  char line[160];
  std::snprintf(line, sizeof line, "htmlHeightValue: %f  htmlWidthValue: %f  htmlDeviceHeight: %f",
                readNumber(scrollHeight), readNumber(scrollWidth), height);
  base::logLine(line);
  // Adds 20 below the page. Example: a page 900 high and 980 wide on a 375-wide view gives 344.4 +
  // 20 = 364.4.
  if (noteHeight_) noteHeight_->setConstant(height + 20);
}

void SellerDetailVC::selectItemBtnView(kit::QUItemBtnView& tapped) {
  selectIndex_ = tapped.tag() - kComboTagBase;
  for (const auto& subview : comboView_->subviews()) {
    // Only the tapped row is marked. Tapping it again leaves it marked, so a choice can change but
    // cannot be cleared.
    if (auto row = std::dynamic_pointer_cast<ShopComboView>(subview)) row->setSelectState(row->tag() == tapped.tag());
  }
}

void SellerDetailVC::yuyueMethod() {
  // The checks run in order: no set menus, then no valid choice, then the login gate. Each message
  // names the first thing missing.
  if (comboArr_.empty()) {
    ui::ProgressHUD::showErrorWithStatus("暂无可选套餐");
    return;
  }
  // The range check also covers an index kept from an earlier, longer list.
  if (selectIndex_ < 0 || selectIndex_ >= int64_t(comboArr_.size())) {
    ui::ProgressHUD::showErrorWithStatus("请先选择套餐");
    return;
  }
  if (kit::ScreenRegistry::shared().needPushLoginVC(*this)) return;
  auto form = kit::QUTVC::initWithStyle<SellerYudingVC>(ui::TableViewStyle::Grouped);
  form->setSeller(seller_);
  form->setBespeakid(bespeakid_);
  form->setSellerCombo(comboArr_[size_t(selectIndex_)]);
  if (auto* nav = navigationController()) nav->pushViewController(form, true);
}

}  // namespace merchant
