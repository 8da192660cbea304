/*
 * Implements the view factories, view helpers and image and colour utilities the header declares.
 * Every factory makes a view, hands it to `added` to append it as the receiver's last subview, and
 * longer overloads first call the overload with one fewer argument and then apply their own
 * optional setting. The picture helpers share the 8-bit channel rounding: imageFromColor fills a
 * bitmap and keeps one live picture per RGBA key through weak pointers, compressImage re-encodes
 * JPEG at halving qualities, and one nearest-pixel resampler, `drawn`, serves both resize
 * functions. The hex parser strips white space and prefixes before reading exactly six hex digits.
 */
#include "kit/view_factories.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "base/bitmap.h"
#include "ui/device.h"

namespace UIView_AutoSize {
namespace {

// Adds the view and returns the same pointer, so each factory is a single expression that both
// attaches and hands back the view.
template <class T>
std::shared_ptr<T> added(ui::View& self, std::shared_ptr<T> view) {
  self.addSubview(view);
  return view;
}

}  // namespace

std::shared_ptr<ui::View> newUIView(ui::View& self) { return added(self, ui::make<ui::View>()); }

std::shared_ptr<ui::View> newUIViewWithBgColor(ui::View& self, ui::Color color) {
  auto view = newUIView(self);
  view->setBackgroundColor(color);
  return view;
}

std::shared_ptr<ui::View> newDefaultLineView(ui::View& self) { return newUIViewWithBgColor(self, kit::kLineColor); }

std::shared_ptr<ui::Label> newUILable(ui::View& self) { return added(self, ui::make<ui::Label>()); }

// A nullopt text leaves the label's text unset, so text() stays nullopt rather than becoming
// empty.
std::shared_ptr<ui::Label> newUILableWithText(ui::View& self, const Text& text) {
  auto label = newUILable(self);
  if (text) label->setText(text);
  return label;
}

// Each longer overload builds on the shorter one, so text, then colour, then font, then alignment
// are applied in that order.
std::shared_ptr<ui::Label> newUILableWithText(ui::View& self, const Text& text,
                                              const std::optional<ui::Color>& textColor) {
  auto label = newUILableWithText(self, text);
  if (textColor) label->setTextColor(*textColor);
  return label;
}

std::shared_ptr<ui::Label> newUILableWithText(ui::View& self, const Text& text,
                                              const std::optional<ui::Color>& textColor,
                                              const std::optional<ui::Font>& font) {
  auto label = newUILableWithText(self, text, textColor);
  if (font) label->setFont(*font);
  return label;
}

std::shared_ptr<ui::Label> newUILableWithText(ui::View& self, const Text& text,
                                              const std::optional<ui::Color>& textColor,
                                              const std::optional<ui::Font>& font, ui::TextAlignment textAlignment) {
  auto label = newUILableWithText(self, text, textColor, font);
  label->setTextAlignment(textAlignment);
  return label;
}

std::shared_ptr<ui::ImageView> newUIImageView(ui::View& self) { return added(self, ui::make<ui::ImageView>()); }

// The image is moved in whether or not it is null, so a nullptr leaves the view without an image.
std::shared_ptr<ui::ImageView> newUIImageViewWithImg(ui::View& self, ui::ImagePtr img) {
  auto view = ui::make<ui::ImageView>();
  view->setImage(std::move(img));
  return added(self, std::move(view));
}

std::shared_ptr<ui::TextField> newUITextField(ui::View& self) { return added(self, ui::make<ui::TextField>()); }

std::shared_ptr<ui::TextField> newUITextFieldWithPlaceholder(ui::View& self, const Text& placeholder) {
  auto field = newUITextField(self);
  field->setPlaceholder(placeholder);
  return field;
}

std::shared_ptr<ui::TextField> newUITextFieldWithPlaceholder(ui::View& self, const Text& placeholder,
                                                             ui::KeyboardType keyboardType) {
  auto field = newUITextFieldWithPlaceholder(self, placeholder);
  field->setKeyboardType(keyboardType);
  return field;
}

std::shared_ptr<ui::TextField> newUITextFieldWithPlaceholder(ui::View& self, const Text& placeholder,
                                                             const Text& text) {
  auto field = newUITextFieldWithPlaceholder(self, placeholder);
  field->setText(text);
  return field;
}

std::shared_ptr<ui::TextView> newUITextView(ui::View& self) { return added(self, ui::make<ui::TextView>()); }

std::shared_ptr<ui::ScrollView> newUIScrollView(ui::View& self) { return added(self, ui::make<ui::ScrollView>()); }

std::shared_ptr<ui::SearchBar> newUISearchBar(ui::View& self) { return added(self, ui::make<ui::SearchBar>()); }

std::shared_ptr<ui::SearchBar> newUISearchBarWithPlaceholder(ui::View& self, const Text& placeholder) {
  auto bar = newUISearchBar(self);
  bar->setPlaceholder(placeholder);
  return bar;
}

std::shared_ptr<ui::Button> newUIButton(ui::View& self) {
  return added(self, ui::make<ui::Button>(ui::ButtonType::Custom));
}

namespace detail {

// Each of the three is applied only when present; an absent one keeps the button's default.
void setTitle(ui::Button& button, const Text& title, const std::optional<ui::Color>& titleColor,
              const std::optional<ui::Font>& titleFont) {
  if (title) button.setTitle(title, ui::ControlStateNormal);
  if (titleColor) button.setTitleColor(titleColor, ui::ControlStateNormal);
  if (titleFont) button.titleLabel()->setFont(*titleFont);
}

void setBackgroundImages(ui::Button& button, ui::ImagePtr normal, ui::ImagePtr highlighted) {
  if (normal) button.setBackgroundImage(std::move(normal), ui::ControlStateNormal);
  if (highlighted) button.setBackgroundImage(std::move(highlighted), ui::ControlStateHighlighted);
}

// All three are applied unconditionally, a null image included, and the insets are stored exactly
// as given, negative values too.
void setImages(ui::Button& button, ui::EdgeInsets titleEdgeInsets, ui::ImagePtr imgNormal,
               ui::EdgeInsets imageEdgeInsets) {
  button.setImage(std::move(imgNormal), ui::ControlStateNormal);
  button.setImageEdgeInsets(imageEdgeInsets);
  button.setTitleEdgeInsets(titleEdgeInsets);
}

}  // namespace detail
}  // namespace UIView_AutoSize

namespace UIView_Additions {

// Always removing the back element re-reads subviews() after each removal instead of iterating a
// list that removeFromSuperview shrinks; on an empty view the loop does nothing.
void removeAllSubviews(ui::View& self) {
  while (!self.subviews().empty()) self.subviews().back()->removeFromSuperview();
}

// viewWithTag can return the receiver itself, which then leaves its own superview; when nothing
// has the tag, nothing is removed.
void removeViewWithTag(ui::View& self, int tag) {
  if (auto view = self.viewWithTag(tag)) view->removeFromSuperview();
}

}  // namespace UIView_Additions

namespace UIView_Custom::detail {

// The themed colour and rounded style are fixed here; the title is set even when nullopt, and the
// frame stays zero for the caller to lay out.
std::shared_ptr<ui::RoundedButton> newBButton(ui::View& self, const std::optional<std::string>& title) {
  auto button = ui::make<ui::RoundedButton>(kit::kThemeColor, ui::RoundedButton::Style::Rounded);
  button->setTitle(title, ui::ControlStateNormal);
  self.addSubview(button);
  return button;
}

}  // namespace UIView_Custom::detail

namespace NSAttributedString_Custom {

// The strike-through attribute covers the whole string, so every index reports it; an empty string
// gives an empty result.
ui::AttributedString hengxianWithStr(const std::string& str) {
  return ui::AttributedString(str, ui::TextAttributes::struckThrough());
}

}  // namespace NSAttributedString_Custom

namespace UINavigationController_Custom {

void loadCustomStyleWithColor(ui::NavigationController& self, ui::Color color) {
  self.setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
  const auto& bar = self.navigationBar();
  bar->setTintColor(color);
  bar->setBarStyle(ui::BarStyle::Black);
  bar->setTranslucent(false);
  // strtod reads the leading number of the version text, so "8.0" gives 8.0 and "6.1" gives 6.1;
  // text with no leading number gives 0, the old path, where only the tint colour set above
  // applies.
  if (std::strtod(ui::Device::currentDevice().systemVersion().c_str(), nullptr) >= 7.0) {
    bar->setBarTintColor(color);
    // On newer systems the bar itself takes the colour, so the items' tint is switched to white
    // afterwards, replacing the tint set at the top.
    bar->setTintColor(ui::Color::whiteColor());
  }
}

}  // namespace UINavigationController_Custom

namespace UIImage_Additons {
namespace {

// Clamps to 0..1 and rounds half away from zero; 0.729 becomes 185.895 and then 186, and values
// above 1 become 255.
uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

ui::ImagePtr imageFromColor(ui::Color color, ui::Size targetSize) {
  base::Rgba fill{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
  // Rounding up means a fractional size such as 2.1 still gets 3 pixels, so the picture covers the
  // whole area at scale 1.
  int width = static_cast<int>(std::ceil(targetSize.width)), height = static_cast<int>(std::ceil(targetSize.height));
  return ui::Image::withBitmap(std::make_shared<base::Bitmap>(width, height, fill, 1.0));
}

ui::ImagePtr imageFromColor(ui::Color color) {
  // A 600-point picture is 1.4 MB of pixels; screens ask for the same few colours again and again.
  static std::map<std::array<uint8_t, 4>, std::weak_ptr<const ui::Image>> shared;
  // The key is the colour quantised to 8 bits per channel, so colours differing by less than one
  // step share a picture.
  std::array<uint8_t, 4> key{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
  // The cache holds only weak pointers: while any caller keeps the picture, lock returns it; once
  // the last holder drops it, lock gives null and a fresh one is made. A miss also inserts an
  // empty entry through operator[].
  if (auto image = shared[key].lock()) return image;
  auto image = imageFromColor(color, {600, 600});
  shared[key] = image;
  return image;
}

std::string compressImage(const ui::Image& image, double maxFileSizeKB) {
  constexpr double kLowestQuality = 0.01;
  // Kilobytes of 1000 bytes, so 0.001 means a one-byte limit.
  const double limit = maxFileSizeKB * 1000;
  double quality = 0.9;
  std::string smallest = base::encodeJPEG(image.bitmap(), quality);
  // The halving happens only while the data is too large, thanks to short-circuit evaluation, so
  // data that fits at 0.9 returns after one encoding. Qualities run 0.9, 0.45, 0.225, 0.1125,
  // 0.05625, 0.028125 and 0.0140625; the next, about 0.007, falls below 0.01 and stops the loop,
  // so there are at most seven encodings.
  while (static_cast<double>(smallest.size()) > limit && (quality /= 2) >= kLowestQuality) {
    std::string data = base::encodeJPEG(image.bitmap(), quality);
    // Only smaller data replaces the kept one, so the result is the smallest seen even if a lower
    // quality encodes larger.
    if (data.size() < smallest.size()) smallest = std::move(data);
  }
  return smallest;
}

namespace {

// `source` drawn (nearest pixel) into `dest`, in points, of a transparent picture of `size` points at
// scale 1.
ui::ImagePtr drawn(const ui::Image& source, ui::Size size, ui::Rect dest) {
  auto out = std::make_shared<base::Bitmap>(static_cast<int>(std::lround(size.width)),
                                            static_cast<int>(std::lround(size.height)));
  const base::Bitmap& in = source.bitmap();
  // An empty source or a destination with no area leaves the output blank, at the target size.
  if (!in.empty() && dest.width() > 0 && dest.height() > 0) {
    // Source pixels per destination point, so a scale-2 source maps through its pixel count and
    // keeps full detail.
    const double sx = in.width() / dest.width(), sy = in.height() / dest.height();
    for (int y = 0; y < out->height(); ++y) {
      // Each output pixel's centre is mapped back into the source and truncated, which picks the
      // nearest source pixel.
      const double v = (y + 0.5 - dest.y()) * sy;
      // Rows falling outside the source are skipped whole and stay blank.
      if (v < 0 || v >= in.height()) continue;
      for (int x = 0; x < out->width(); ++x) {
        const double u = (x + 0.5 - dest.x()) * sx;
        if (u >= 0 && u < in.width()) out->setPixel(x, y, in.pixel(static_cast<int>(u), static_cast<int>(v)));
      }
    }
  }
  return ui::Image::withBitmap(std::move(out));
}

}  // namespace

ui::ImagePtr imageCompressForSize(const ui::Image& sourceImage, ui::Size targetSize) {
  const ui::Size size = sourceImage.size();
  if (size.width <= 0 || size.height <= 0) return drawn(sourceImage, targetSize, {});
  // The larger ratio makes the picture cover both target sides. Example: a 40 x 20 source into 10
  // x 10 gives factor max(0.25, 0.5) = 0.5, a 20 x 10 picture at (-5, 0); output x 0 maps to
  // source column (0.5 + 5) x 2 = 11 and x 9 to 29, so the left edge is red and the right blue.
  const double factor = std::max(targetSize.width / size.width, targetSize.height / size.height);
  const double width = size.width * factor, height = size.height * factor;
  return drawn(sourceImage, targetSize,
               {(targetSize.width - width) / 2, (targetSize.height - height) / 2, width, height});
}

ui::ImagePtr imageCompressForWidth(const ui::Image& sourceImage, double targetWidth) {
  const ui::Size size = sourceImage.size();
  // The height keeps the aspect ratio, e.g. 20 x 10 points to width 40 gives 10 x 40 / 20 = 20; a
  // zero-width source gives height 0 and an empty picture.
  const double height = size.width > 0 ? size.height * targetWidth / size.width : 0;
  return drawn(sourceImage, {targetWidth, height}, {0, 0, targetWidth, height});
}

}  // namespace UIImage_Additons

namespace UIColor_Addition {

ui::Color colorWithHexString(std::string_view color) {
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!color.empty() && space(color.front())) color.remove_prefix(1);
  while (!color.empty() && space(color.back())) color.remove_suffix(1);
  if (color.size() >= 2 && color[0] == '0' && (color[1] == 'x' || color[1] == 'X')) color.remove_prefix(2);
  if (!color.empty() && color[0] == '#') color.remove_prefix(1);
  // After stripping, exactly six characters must remain; "#0BA" leaves three and "#00BAA0FF"
  // eight, and both give black.
  if (color.size() != 6) return ui::Color::black();
  unsigned value = 0;
  for (char c : color) {
    // Any non-hex character gives black, e.g. "# 00BAA" leaves " 00BAA", six characters but one a
    // space.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return ui::Color::black();
    // Six hex digits build at most a 24-bit value; "00BAA0" accumulates to 0x00BAA0.
    value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                                                            : std::toupper(c) - 'A' + 10);
  }
  // Picks one byte per channel; for 0x00BAA0 the green byte 0xBA gives 186 / 255 and the blue byte
  // 0xA0 gives 160 / 255.
  const auto component = [value](int shift) { return static_cast<float>((value >> shift) & 0xFF) / 255.0f; };
  return ui::Color::rgb(component(16), component(8), component(0));
}

}  // namespace UIColor_Addition
