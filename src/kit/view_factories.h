#pragma once

// Screens build their views in code through these factories: each makes a view with a zero frame,
// adds it as the receiver's last subview and returns it; the caller lays it out. A value given as
// optional is applied only when present, otherwise the platform default stays (labels: system font 17,
// black, natural alignment; buttons: the custom type without title). Buttons send their action on
// touch-up-inside to the target, which is held weakly. All text is shown as plain text.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/theme.h"
#include "ui/attributed_string.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "ui/scroll_view.h"
#include "ui/search_bar.h"
#include "ui/table_view.h"
#include "ui/text_field.h"
#include "ui/text_view.h"
#include "ui/view.h"

namespace UIView_AutoSize {

using Text = std::optional<std::string>;

std::shared_ptr<ui::View> newUIView(ui::View& self);
std::shared_ptr<ui::View> newUIViewWithBgColor(ui::View& self, ui::Color color);
// The separator line: RGB(0.912, 0.902, 0.902).
std::shared_ptr<ui::View> newDefaultLineView(ui::View& self);

std::shared_ptr<ui::Label> newUILable(ui::View& self);
std::shared_ptr<ui::Label> newUILableWithText(ui::View& self, const Text& text);
std::shared_ptr<ui::Label> newUILableWithText(ui::View& self, const Text& text,
                                              const std::optional<ui::Color>& textColor);
std::shared_ptr<ui::Label> newUILableWithText(ui::View& self, const Text& text,
                                              const std::optional<ui::Color>& textColor,
                                              const std::optional<ui::Font>& font);
// The alignment is always set.
std::shared_ptr<ui::Label> newUILableWithText(ui::View& self, const Text& text,
                                              const std::optional<ui::Color>& textColor,
                                              const std::optional<ui::Font>& font, ui::TextAlignment textAlignment);

std::shared_ptr<ui::ImageView> newUIImageView(ui::View& self);
// The image is always set (nullptr: none).
std::shared_ptr<ui::ImageView> newUIImageViewWithImg(ui::View& self, ui::ImagePtr img);

std::shared_ptr<ui::TextField> newUITextField(ui::View& self);
// The placeholder is always set; default font and keyboard.
std::shared_ptr<ui::TextField> newUITextFieldWithPlaceholder(ui::View& self, const Text& placeholder);
std::shared_ptr<ui::TextField> newUITextFieldWithPlaceholder(ui::View& self, const Text& placeholder,
                                                             ui::KeyboardType keyboardType);
// The placeholder and the text are always set.
std::shared_ptr<ui::TextField> newUITextFieldWithPlaceholder(ui::View& self, const Text& placeholder,
                                                             const Text& text);
std::shared_ptr<ui::TextView> newUITextView(ui::View& self);
std::shared_ptr<ui::ScrollView> newUIScrollView(ui::View& self);
std::shared_ptr<ui::SearchBar> newUISearchBar(ui::View& self);
// The placeholder is always set.
std::shared_ptr<ui::SearchBar> newUISearchBarWithPlaceholder(ui::View& self, const Text& placeholder);

// A button of the custom type.
std::shared_ptr<ui::Button> newUIButton(ui::View& self);

namespace detail {
void setTitle(ui::Button& button, const Text& title, const std::optional<ui::Color>& titleColor,
              const std::optional<ui::Font>& titleFont);
void setBackgroundImages(ui::Button& button, ui::ImagePtr normal, ui::ImagePtr highlighted);
void setImages(ui::Button& button, ui::EdgeInsets titleEdgeInsets, ui::ImagePtr imgNormal,
               ui::EdgeInsets imageEdgeInsets);
}  // namespace detail

// `mehotd` is a member function of T taking nothing or the sender.
template <class T, class Action>
std::shared_ptr<ui::Button> newUIButtonWithTarget(ui::View& self, T* target, Action mehotd) {
  auto button = newUIButton(self);
  if (target) button->addTarget(target, mehotd, ui::ControlEventTouchUpInside);
  return button;
}

// The normal image, if given.
template <class T, class Action>
std::shared_ptr<ui::Button> newUIButtonWithTarget(ui::View& self, T* target, Action mehotd, ui::ImagePtr imgNormal) {
  auto button = newUIButtonWithTarget(self, target, mehotd);
  if (imgNormal) button->setImage(std::move(imgNormal), ui::ControlStateNormal);
  return button;
}

// The normal title, its colour and the title label's font, each if given.
template <class T, class Action>
std::shared_ptr<ui::Button> newUIButtonWithTarget(ui::View& self, T* target, Action mehotd, const Text& title,
                                                  const std::optional<ui::Color>& titleColor = std::nullopt,
                                                  const std::optional<ui::Font>& titleFont = std::nullopt) {
  auto button = newUIButtonWithTarget(self, target, mehotd);
  detail::setTitle(*button, title, titleColor, titleFont);
  return button;
}

// As above, with the normal and the highlighted background image, each if given.
template <class T, class Action>
std::shared_ptr<ui::Button> newUIButtonWithTarget(ui::View& self, T* target, Action mehotd, const Text& title,
                                                  const std::optional<ui::Color>& titleColor,
                                                  const std::optional<ui::Font>& titleFont, ui::ImagePtr bgImgNormal,
                                                  ui::ImagePtr bgImgHighlighted = nullptr) {
  auto button = newUIButtonWithTarget(self, target, mehotd, title, titleColor, titleFont);
  detail::setBackgroundImages(*button, std::move(bgImgNormal), std::move(bgImgHighlighted));
  return button;
}

// As the title factory, with the highlighted title colour, if given.
template <class T, class Action>
std::shared_ptr<ui::Button> newUIButtonWithTarget(ui::View& self, T* target, Action mehotd, const Text& title,
                                                  const std::optional<ui::Color>& titleColor,
                                                  const std::optional<ui::Font>& titleFont,
                                                  const std::optional<ui::Color>& highlightedTitleColor) {
  auto button = newUIButtonWithTarget(self, target, mehotd, title, titleColor, titleFont);
  if (highlightedTitleColor) button->setTitleColor(highlightedTitleColor, ui::ControlStateHighlighted);
  return button;
}

// The normal and the highlighted background image, each if given. (Named apart: with one image it would
// read as the image factory above.)
template <class T, class Action>
std::shared_ptr<ui::Button> newUIButtonWithTargetBgImgNormal(ui::View& self, T* target, Action mehotd,
                                                             ui::ImagePtr bgImgNormal,
                                                             ui::ImagePtr bgImgHighlighted = nullptr) {
  auto button = newUIButtonWithTarget(self, target, mehotd);
  detail::setBackgroundImages(*button, std::move(bgImgNormal), std::move(bgImgHighlighted));
  return button;
}

// As the title factory, then always the normal image (nullptr: none) and both edge insets.
template <class T, class Action>
std::shared_ptr<ui::Button> newUIButtonWithTarget(ui::View& self, T* target, Action mehotd, const Text& title,
                                                  const std::optional<ui::Color>& titleColor,
                                                  const std::optional<ui::Font>& titleFont,
                                                  ui::EdgeInsets titleEdgeInsets, ui::ImagePtr imgNormal,
                                                  ui::EdgeInsets imageEdgeInsets) {
  auto button = newUIButtonWithTarget(self, target, mehotd, title, titleColor, titleFont);
  detail::setImages(*button, titleEdgeInsets, std::move(imgNormal), imageEdgeInsets);
  return button;
}

}  // namespace UIView_AutoSize

namespace UIView_Additions {

// Removes the last subview until there is none.
void removeAllSubviews(ui::View& self);
// Removes from its superview the view that viewWithTag finds: the receiver itself or a subview at any
// depth. Nothing when there is none.
void removeViewWithTag(ui::View& self, int tag);

// The receiver when it is a T, else the first T of a depth-first search through the subviews in order.
template <class T>
std::shared_ptr<T> descendantOrSelfWithClass(ui::View& self) {
  if (auto found = std::dynamic_pointer_cast<T>(ui::shared(&self))) return found;
  for (const auto& child : self.subviews()) {
    if (auto found = descendantOrSelfWithClass<T>(*child)) return found;
  }
  return nullptr;
}

// The receiver when it is a T, else its nearest superview that is.
template <class T>
std::shared_ptr<T> ancestorOrSelfWithClass(ui::View& self) {
  for (ui::View* view = &self; view; view = view->superview()) {
    if (auto* found = dynamic_cast<T*>(view)) return ui::shared(found);
  }
  return nullptr;
}

}  // namespace UIView_Additions

namespace UIView_Custom {

namespace detail {
std::shared_ptr<ui::RoundedButton> newBButton(ui::View& self, const std::optional<std::string>& title);
}  // namespace detail

// The theme's rounded coloured button with the title; its colour and corner radius can be changed.
template <class T, class Action>
std::shared_ptr<ui::RoundedButton> addBButonWithTitle(ui::View& self, const std::optional<std::string>& title,
                                                      T* target, Action action) {
  auto button = detail::newBButton(self, title);
  if (target) button->addTarget(target, action, ui::ControlEventTouchUpInside);
  return button;
}

}  // namespace UIView_Custom

namespace UITableView_Custom {

// A footer as wide as the table and 70 high holding the themed button at (20, 0), 40 narrower than the
// footer and 50 high.
template <class T, class Action>
void addFooterBtnWithTitle(ui::TableView& table, const std::optional<std::string>& title, T* target, Action action) {
  double width = table.bounds().width();
  auto footer = ui::make<ui::View>(ui::Rect{0, 0, width, 70});
  auto button = UIView_Custom::addBButonWithTitle(*footer, title, target, action);
  button->setFrame({20, 0, width - 40, 70 - 20});
  table.setTableFooterView(footer);
}

}  // namespace UITableView_Custom

namespace NSAttributedString_Custom {

// The whole text struck through once: old prices.
ui::AttributedString hengxianWithStr(const std::string& str);

}  // namespace NSAttributedString_Custom

namespace UINavigationController_Custom {

// Cross-dissolve presentation; a black-style, opaque bar in the colour with white items on systems
// from 7.0 on (tinted items only, before).
void loadCustomStyleWithColor(ui::NavigationController& self, ui::Color color);

}  // namespace UINavigationController_Custom

namespace UIImage_Additons {

// A 600 x 600 point picture in one colour (button backgrounds). Pictures of the same colour are shared.
ui::ImagePtr imageFromColor(ui::Color color);
ui::ImagePtr imageFromColor(ui::Color color, ui::Size targetSize);

// JPEG data of the image for a file of at most `maxFileSizeKB` kilobytes (of 1000 bytes): quality 0.9,
// halved while the data is larger. Some pictures never get that small: below quality 0.01 it stops and
// returns the smallest data it made.
std::string compressImage(const ui::Image& image, double maxFileSizeKB);

// The picture scaled by the larger of the two ratios so that it fills the target size, centred (what
// stands out is cut off), in a picture of the target size at scale 1.
ui::ImagePtr imageCompressForSize(const ui::Image& sourceImage, ui::Size targetSize);
// The picture scaled to the width, its aspect ratio kept, at scale 1.
ui::ImagePtr imageCompressForWidth(const ui::Image& sourceImage, double targetWidth);

}  // namespace UIImage_Additons

namespace UIColor_Addition {

// "#00BAA0", "0x00baa0" or "00BAA0", white space around it allowed: the colour with alpha 1. Any other
// text gives black.
ui::Color colorWithHexString(std::string_view color);

}  // namespace UIColor_Addition
