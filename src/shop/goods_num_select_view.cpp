/*
 * Builds and runs a choice overlay for one goods item. showWithItem lays a half-clear view over
 * the key window and calls reloadUI, which puts a white panel at the bottom holding the picture,
 * name, price, an optional colour section and size section, a stepper and the add button. Tapping
 * a colour or size button records its title in colorStr_ or sizeStr_. The add button hands the
 * count and both choices to the callback and then removes the overlay. dismissView finds the
 * overlay by its tag on the key window, so it removes whichever tagged view is there, not only
 * this instance.
 */
#include "shop/goods_num_select_view.h"

#include "base/money.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "shop/format.h"
#include "ui/application.h"
#include "ui/gesture.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/window.h"

namespace shop {

using namespace UIView_AutoSize;

namespace {
// The full-width comma is three bytes in UTF-8, so the scan steps past it by its size.
constexpr std::string_view kFullWidthComma = "，";
}  // namespace

// Empty pieces are kept: "红，，蓝" gives "红", "", "蓝"; "" gives one empty string; a trailing comma
// gives a trailing empty piece. For "S，M" the comma is found at byte 1, so "S" is pushed and the
// scan resumes at byte 4; no comma follows, so the rest, "M", is pushed.
std::vector<std::string> GoodsNumSelectView::splitChoices(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(kFullWidthComma, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + kFullWidthComma.size();
  }
  return parts;
}

// The veil is added here, before reloadUI adds the panel, so the panel lies above it. Only taps
// outside the panel reach the veil's gesture.
void GoodsNumSelectView::didInit() {
  ui::View::didInit();
  setBackgroundColor(ui::Color::white(0.5f, 0.5f));
  setTag(kWindowTag);
  // Under the panel, so only taps beside it close the overlay.
  auto veil = newUIView(*this);
  veil->setBackgroundColor(ui::Color::clear());
  veil->makeConstraints({ui::pinEdges(veil.get(), this)});
  auto tap = ui::make<ui::TapGestureRecognizer>();
  tap->addTarget(this, &GoodsNumSelectView::SingleTap);
  veil->addGestureRecognizer(tap);
}

// A null item is replaced by an empty GoodsThumb so reloadUI can read item_ without checks. With
// no key window the overlay is built but never shown.
std::shared_ptr<GoodsNumSelectView> GoodsNumSelectView::showWithItem(std::shared_ptr<model::GoodsThumb> item,
                                                                     std::optional<std::string> bespeakidType) {
  auto overlay = ui::make<GoodsNumSelectView>();
  overlay->item_ = item ? std::move(item) : std::make_shared<model::GoodsThumb>();
  overlay->bespeakidType_ = std::move(bespeakidType);
  if (ui::Window* window = ui::Application::shared().keyWindow()) {
    overlay->setFrame(window->bounds());
    window->addSubview(overlay);
    overlay->makeConstraints({ui::pinEdges(overlay.get(), window)});
  }
  overlay->reloadUI();
  return overlay;
}

// Only the first subview with the tag is removed. Removing it may release the overlay's last
// owner, which successEndMethod guards against.
void GoodsNumSelectView::dismissView() {
  ui::Window* window = ui::Application::shared().keyWindow();
  if (!window) return;
  for (const auto& view : window->subviews()) {
    if (view->tag() == kWindowTag) {
      view->removeFromSuperview();
      return;
    }
  }
}

// Each call adds a new panel, and it is only called once, from showWithItem. The picture is a
// square 30% of the panel's width. The name fills the upper half beside it and the price the lower
// half. The add button is pinned to the panel's bottom, so the panel's height follows its content.
void GoodsNumSelectView::reloadUI() {
  panel_ = newUIViewWithBgColor(*this, ui::Color::whiteColor());
  ui::View& panel = *panel_;
  panel.makeConstraints({panel.leftAnchor() == leftAnchor(), panel.rightAnchor() == rightAnchor(),
                         panel.bottomAnchor() == bottomAnchor()});

  auto picture = newUIImageView(panel);
  picture->setContentMode(ui::ContentMode::ScaleAspectFit);
  picture->setImageWithURL(APIObject_Additions::goodsImageurl(item_->g_img), ui::Image::named("bj.png"));
  picture->makeConstraints({picture->topAnchor() == panel.topAnchor() + 10,
                            picture->leftAnchor() == panel.leftAnchor() + 10,
                            picture->widthAnchor() == panel.widthAnchor() * 0.3,
                            picture->heightAnchor() == picture->widthAnchor()});

  std::string name = item_->g_name.value_or("");
  auto nameLable = newUILableWithText(panel, name.empty() ? std::string("暂无商品名称") : name, ui::Color::black(),
                                      ui::Font::systemFont(14));
  nameLable->setNumberOfLines(0);
  nameLable->makeConstraints({nameLable->topAnchor() == picture->topAnchor(),
                              nameLable->leftAnchor() == picture->rightAnchor() + 10,
                              nameLable->rightAnchor() == panel.rightAnchor() - 10,
                              nameLable->bottomAnchor() == picture->centerYAnchor()});
  // Type "669" shows points from g_integral; a text that amountText cannot read leaves only "积分：".
  // Other types show the price in yuan, so 3600 shows as "￥36.00元".
  std::string price = bespeakidType_ == "669" ? "积分：" + base::amountText(item_->g_integral).value_or("")
                                              : base::yuanText(item_->g_price, "元");
  auto priceLable = newUILableWithText(panel, price, kit::kThemeColor, ui::Font::systemFont(15));
  priceLable->makeConstraints({priceLable->topAnchor() == picture->centerYAnchor(),
                               priceLable->leftAnchor() == nameLable->leftAnchor(),
                               priceLable->rightAnchor() == nameLable->rightAnchor(),
                               priceLable->bottomAnchor() == picture->bottomAnchor()});

  auto line = newDefaultLineView(panel);
  line->makeConstraints({line->topAnchor() == picture->bottomAnchor() + 10, line->leftAnchor() == picture->leftAnchor(),
                         line->rightAnchor() == nameLable->rightAnchor(), line->heightAnchor() == 1});

  // last tracks the lowest view so far, so each section and the count row stack under whatever
  // came before.
  ui::View* last = line.get();
  // An empty text gives no section, the same as no text at all.
  if (item_->g_color && !item_->g_color->empty()) {
    colorStrArr_ = splitChoices(*item_->g_color);
    last = addSection("颜色", colorStrArr_, last, line.get(), &GoodsNumSelectView::ColorMethod, colorArr_);
  }
  if (item_->g_size && !item_->g_size->empty()) {
    sizeStrArr_ = splitChoices(*item_->g_size);
    last = addSection("尺寸", sizeStrArr_, last, line.get(), &GoodsNumSelectView::SizeMethod, sizeArr_);
  }

  auto numTitle = newUILableWithText(panel, std::string("数量"), ui::Color::gray(), ui::Font::systemFont(15));
  numTitle->makeConstraints({numTitle->topAnchor() == last->bottomAnchor() + 10,
                             numTitle->leftAnchor() == line->leftAnchor(), numTitle->widthAnchor() == 60,
                             numTitle->heightAnchor() == 40});
  numField_ = ui::make<kit::StepperField>();
  panel.addSubview(numField_);
  // The floor of 1 and the closed text field mean the count only changes through the plus and
  // minus buttons, and never goes below 1.
  numField_->setMinValue(1);
  numField_->setIsEditableTextField(false);
  numField_->makeConstraints({numField_->topAnchor() == numTitle->topAnchor(),
                              numField_->leftAnchor() == numTitle->rightAnchor(), numField_->widthAnchor() == 150,
                              numField_->heightAnchor() == numTitle->heightAnchor()});

  auto addBtn = UIView_Custom::addBButonWithTitle(panel, std::string("加入购物车"), this,
                                                  &GoodsNumSelectView::successEndMethod);
  addBtn->setCornerRadius(0);
  addBtn->makeConstraints({addBtn->topAnchor() == numTitle->bottomAnchor() + 50,
                           addBtn->leftAnchor() == panel.leftAnchor(), addBtn->rightAnchor() == panel.rightAnchor(),
                           addBtn->heightAnchor() == addBtn->widthAnchor() * 0.13,
                           addBtn->bottomAnchor() == panel.bottomAnchor()});
}

// Buttons go in rows of three. The first of each row sits right of the title, at the title's top
// for the first row and 10 below the previous button for later rows. The second and third sit 20
// to the right with the same width as the button before them, and the third is pinned to the
// line's right end, so a full row spans that width. With four texts, the fourth starts a new row
// alone with no width tie. The view returned is the last button, or the title when texts is empty.
ui::View* GoodsNumSelectView::addSection(const std::string& title, const std::vector<std::string>& texts,
                                         ui::View* top, ui::View* line,
                                         void (GoodsNumSelectView::*action)(ui::Button*),
                                         std::vector<std::shared_ptr<ui::Button>>& buttons) {
  ui::View& panel = *panel_;
  auto titleLable = newUILableWithText(panel, title, ui::Color::gray(), ui::Font::systemFont(15));
  titleLable->makeConstraints({titleLable->topAnchor() == top->bottomAnchor() + 10,
                               titleLable->leftAnchor() == line->leftAnchor(), titleLable->widthAnchor() == 60,
                               titleLable->heightAnchor() == 40});
  auto background = UIImage_Additons::imageFromColor(ui::Color::white(0.8f));
  ui::View* end = titleLable.get();
  for (size_t i = 0; i < texts.size(); ++i) {
    auto button = newUIButtonWithTarget(panel, this, action, texts[i], ui::Color::gray(), ui::Font::systemFont(15),
                                        background);
    if (i % 3 == 0) {
      button->makeConstraints(
          {button->leftAnchor() == titleLable->rightAnchor(),
           i == 0 ? button->topAnchor() == titleLable->topAnchor() : button->topAnchor() == buttons.back()->bottomAnchor() + 10,
           button->heightAnchor() == 40});
    } else {
      // buttons is appended each round, so back() is the button just before this one in the same
      // row.
      ui::Button* previous = buttons.back().get();
      button->makeConstraints({button->topAnchor() == previous->topAnchor(),
                               button->leftAnchor() == previous->rightAnchor() + 20,
                               button->widthAnchor() == previous->widthAnchor(), button->heightAnchor() == 40});
      if (i % 3 == 2) button->makeConstraints({button->rightAnchor() == line->rightAnchor()});
    }
    buttons.push_back(button);
    end = button.get();
  }
  return end;
}

// The title is recorded and every button of the section turns grey before the tapped one takes the
// theme colour, so only one shows as chosen. A null sender changes nothing.
void GoodsNumSelectView::choose(ui::Button* sender, std::vector<std::shared_ptr<ui::Button>>& buttons,
                                std::optional<std::string>& chosen) {
  if (!sender) return;
  chosen = sender->titleForState(ui::ControlStateNormal);
  for (const auto& button : buttons) button->setTitleColor(ui::Color::gray(), ui::ControlStateNormal);
  sender->setTitleColor(kit::kThemeColor, ui::ControlStateNormal);
}

void GoodsNumSelectView::ColorMethod(ui::Button* sender) { choose(sender, colorArr_, colorStr_); }
void GoodsNumSelectView::SizeMethod(ui::Button* sender) { choose(sender, sizeArr_, sizeStr_); }

// The callback runs before the overlay is removed; without a callback a tap only closes the
// overlay.
void GoodsNumSelectView::successEndMethod() {
  // The overlay may be the window's last hold on itself.
  auto self = ui::shared(this);
  if (callBack_) callBack_(int(numField_->currentValue()), colorStr_, sizeStr_);
  dismissView();
}

void GoodsNumSelectView::SingleTap() { dismissView(); }

}  // namespace shop
