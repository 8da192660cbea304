/*
 * Builds a scrolling page for one service offer from the Seller handed to it, with a booking
 * button pinned under the scroll view. loadView lays out the picture, name, prices and a web view
 * for the offer's HTML note, and viewDidLoad loads that note. When the page finishes,
 * webViewDidFinishLoad measures it and grows the web view's height constraint, so the scroll
 * content ends where the page ends. The button runs yuyueMethod, which passes the offer and
 * bespeakid_ on to the booking form.
 */
#include "merchant/fuwu_detail_vc.h"

#include <cstdio>
#include <cstdlib>

#include "base/log.h"
#include "base/money.h"
#include "base/settings.h"
#include "kit/screens.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "merchant/seller_detail_vc.h"
#include "merchant/seller_yuding_vc.h"
#include "model/code_tables.h"
#include "ui/navigation_controller.h"

namespace merchant {

using namespace UIView_AutoSize;

FuwuDetailVC::FuwuDetailVC() : seller_(std::make_shared<model::Seller>()) {}

void FuwuDetailVC::loadView() {
  QUScrollVC::loadView();
  ui::View& root = *view();
  ui::View& content = *contentView();
  model::Seller none;
  // setSeller may leave seller_ null; a default Seller then supplies every field so the layout
  // below still builds.
  const model::Seller& seller = seller_ ? *seller_ : none;

  auto picture = newUIImageView(content);
  picture->setContentMode(ui::ContentMode::ScaleAspectFit);
  picture->setImageWithURL(APIObject_Additions::productImageurl(seller.imgs), ui::Image::named("bj.png"));
  // Height equal to width keeps the picture square at the content's full width.
  picture->makeConstraints({picture->topAnchor() == content.topAnchor(), picture->leftAnchor() == content.leftAnchor(),
                            picture->rightAnchor() == content.rightAnchor(),
                            picture->heightAnchor() == picture->widthAnchor()});

  bool named = seller.name && !seller.name->empty();
  // A missing or empty name shows the placeholder text instead.
  auto name = newUILableWithText(content, named ? seller.name : std::optional<std::string>("暂无商家名称"));
  name->makeConstraints({name->topAnchor() == picture->bottomAnchor() + 10,
                         name->leftAnchor() == content.leftAnchor() + 10, name->heightAnchor() == 30,
                         name->widthAnchor() >= 80});

  auto price = newUILableWithText(content, base::yuanText(seller.price), kit::kThemeColor, ui::Font::systemFont(15));
  price->makeConstraints({price->topAnchor() == name->bottomAnchor(), price->leftAnchor() == name->leftAnchor(),
                          price->heightAnchor() == name->heightAnchor()});
  auto oldPrice = newUILableWithText(content, std::nullopt, ui::Color::gray(), ui::Font::systemFont(15));
  oldPrice->setAttributedText(NSAttributedString_Custom::hengxianWithStr(base::yuanText(seller.oldprice)));
  oldPrice->makeConstraints({oldPrice->leftAnchor() == price->rightAnchor() + 10,
                             oldPrice->topAnchor() == price->topAnchor(),
                             oldPrice->heightAnchor() == price->heightAnchor()});

  noteView_ = ui::make<ui::WebView>();
  content.addSubview(noteView_);
  noteView_->setScalesPageToFit(true);
  noteView_->scrollView()->setAlwaysBounceVertical(false);
  noteView_->setOpaque(false);
  noteView_->setBackgroundColor(ui::Color::clear());
  noteView_->setDelegate(ui::weakAs<ui::WebViewDelegate>(this));
  // The height of 100 holds only until the page is measured.
  auto made = noteView_->makeConstraints({noteView_->topAnchor() == price->bottomAnchor(),
                                          noteView_->leftAnchor() == content.leftAnchor(),
                                          noteView_->rightAnchor() == content.rightAnchor(),
                                          noteView_->heightAnchor() == 100});
  // back() is the height constraint only because it is listed last above; reordering that list
  // would make the later resize move a different edge.
  noteHeight_ = made.back();
  // The content ends where the web view ends, so growing the web view's height lengthens the
  // scrollable area.
  content.makeConstraints({content.bottomAnchor() == noteView_->bottomAnchor()});

  auto button = UIView_Custom::addBButonWithTitle(root, "预约", this, &FuwuDetailVC::yuyueMethod);
  button->titleLabel()->setFont(ui::Font::systemFont(18));
  button->setCornerRadius(0);
  // The button's height is 12% of its width, e.g. 45 points on a 375-point screen.
  button->makeConstraints({button->leftAnchor() == root.leftAnchor(), button->rightAnchor() == root.rightAnchor(),
                           button->bottomAnchor() == root.bottomAnchor(),
                           button->heightAnchor() == button->widthAnchor() * 0.12});
  auto& scroll = *scrollView();
  // The scroll view is re-pinned to stop at the button's top, so the button sits below the
  // scrolling content rather than over it.
  scroll.remakeConstraints({scroll.topAnchor() == root.topAnchor(), scroll.leftAnchor() == root.leftAnchor(),
                            scroll.rightAnchor() == root.rightAnchor(), scroll.bottomAnchor() == button->topAnchor(),
                            scroll.widthAnchor() == root.widthAnchor()});
}

void FuwuDetailVC::viewDidLoad() {
  QUScrollVC::viewDidLoad();
  setTitle("服务详情");
  // Relative image addresses in the note resolve against the image root's "shop_imgs/" folder;
  // with no seller or no note an empty string is loaded.
  noteView_->loadHTMLString(seller_ ? seller_->note.value_or("") : "",
                            base::Settings::shared().imageRoot() + "shop_imgs/");
}

void FuwuDetailVC::webViewDidFinishLoad(ui::WebView& webView) {
  std::string scrollHeight = webView.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight");
  std::string scrollWidth = webView.stringByEvaluatingJavaScriptFromString("document.body.scrollWidth");
  // Turns the page's own scroll size into an on-screen height for the current view width.
  double height = pageHeightOnScreen(scrollHeight, scrollWidth, view()->bounds().width());
  char line[160];
  std::snprintf(line, sizeof line, "htmlHeightValue: %f  htmlWidthValue: %f  htmlDeviceHeight: %f",
                std::strtod(scrollHeight.c_str(), nullptr), std::strtod(scrollWidth.c_str(), nullptr), height);
  base::logLine(line);
  // Adds 20 points of margin to the measured height; skipped if the constraint pointer is null.
  if (noteHeight_) noteHeight_->setConstant(height + 20);
}

void FuwuDetailVC::yuyueMethod() {
  // A signed-out user gets the login screen instead, and the form is not built.
  if (kit::ScreenRegistry::shared().needPushLoginVC(*this)) return;
  auto form = kit::QUTVC::initWithStyle<SellerYudingVC>(ui::TableViewStyle::Grouped);
  form->setSeller(seller_);
  form->setBespeakid(bespeakid_);
  // The form is pushed only when this screen sits in a navigation controller.
  if (auto* nav = navigationController()) nav->pushViewController(form, true);
}

}  // namespace merchant
