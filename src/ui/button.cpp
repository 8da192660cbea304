/*
 * Implements a button that keeps titles, title colours, images and background images per control
 * state. refresh() copies the current state's values into the title label and image view and asks
 * for new layout. Each setter stores into a PerState list and then refreshes, or only redraws for
 * background images. A state without its own entry falls back to the normal one. URL images go
 * through the shared image loader, and their load ids are kept in loads_ so that a newer request
 * for the same key, or the button's destruction, cancels the older load.
 */
#include "ui/button.h"

#include <algorithm>

#include "ui/image_loader.h"

namespace ui {

namespace {
// Added above and below a system button's title only, so a 20-point title gives a height of 32
// before content insets.
constexpr double kSystemVerticalPadding = 6;
}

Button::Button(ButtonType type)
    : imageView_(std::make_shared<ImageView>()), titleLabel_(std::make_shared<Label>()), type_(type) {
  titleLabel_->setFont(Font::systemFont(15));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setHidden(true);
  imageView_->setHidden(true);
  addSubview(imageView_);
  addSubview(titleLabel_);
  refresh();
}

Button::~Button() {
  // loads_ holds only running ids, because a set with present false erases its entry; each one is
  // cancelled so no callback finishes for this button.
  for (auto& [state, id] : loads_.values) ImageLoader::shared().cancel(id);
}

void Button::setImageWithURL(const std::optional<std::string>& url, unsigned state, ImagePtr placeholder) {
  loadImage(url, state, std::move(placeholder), false);
}

void Button::setBackgroundImageWithURL(const std::optional<std::string>& url, unsigned state, ImagePtr placeholder) {
  loadImage(url, state, std::move(placeholder), true);
}

void Button::loadImage(const std::optional<std::string>& url, unsigned state, ImagePtr placeholder, bool background) {
  // Bit 16 keeps background loads apart from image loads of the same state: highlighted (1) gives
  // key 1 for the image and 0x10001 for the background.
  const unsigned key = state | (background ? 1u << 16 : 0u);
  if (const uint64_t* running = loads_.find(key)) ImageLoader::shared().cancel(*running);
  // Erases the key; it is only stored again once the loader returns a non-zero id.
  loads_.set(key, 0, false);
  auto show = [this, state, background](ImagePtr image) {
    if (background) {
      setBackgroundImage(std::move(image), state);
    } else {
      setImage(std::move(image), state);
    }
  };
  if (!url || url->empty()) {
    show(std::move(placeholder));
    return;
  }
  // A cached image is shown at once, yet the load is still started, and its result replaces what
  // is shown.
  auto cached = ImageLoader::shared().cachedImage(*url);
  show(cached ? cached : std::move(placeholder));
  // The callback holds the button weakly and does nothing once it has been destroyed.
  std::weak_ptr<Object> weak = weak_from_this();
  uint64_t id = ImageLoader::shared().load(*url, [weak, key, state, background](ImagePtr image, const std::optional<std::string>&) {
    auto self = std::static_pointer_cast<Button>(weak.lock());
    if (!self) return;
    // The entry is dropped before the image check, so a failed load also stops counting as
    // running.
    self->loads_.set(key, 0, false);
    if (!image) return;
    if (background) {
      self->setBackgroundImage(std::move(image), state);
    } else {
      self->setImage(std::move(image), state);
    }
  }, {}, std::static_pointer_cast<const View>(shared_from_this()));
  if (id != 0) loads_.set(key, id, true);
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
  bool present = title.has_value();
  // A missing title erases the state's entry, so that state falls back to the normal title.
  titles_.set(state, present ? std::move(*title) : std::string(), present);
  refresh();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
  const std::string* t = titles_.lookup(state);
  return t ? std::optional<std::string>(*t) : std::nullopt;
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
  titleColors_.set(state, color.value_or(Color{}), color.has_value());
  refresh();
}

// Order: the state's own colour; for a system button, grey when the disabled bit is set, else tint
// at alpha 0.2 when highlighted; then the normal colour; then tint or white. A disabled system
// button with only a normal red colour is therefore grey.
Color Button::titleColorForState(unsigned state) const {
  if (const Color* c = titleColors_.find(state)) return *c;
  if (type_ == ButtonType::System) {
    if (state & ControlStateDisabled) return Color::gray();
    if (state & ControlStateHighlighted) return tintColor().withAlpha(0.2f);
  }
  if (const Color* c = titleColors_.find(ControlStateNormal)) return *c;
  return type_ == ButtonType::System ? tintColor() : Color::whiteColor();
}

void Button::setImage(ImagePtr image, unsigned state) {
  // A null image erases the entry rather than storing null, so the state falls back to the normal
  // image.
  bool present = image != nullptr;
  images_.set(state, std::move(image), present);
  refresh();
}

ImagePtr Button::imageForState(unsigned state) const {
  const ImagePtr* i = images_.lookup(state);
  return i ? *i : nullptr;
}

void Button::setBackgroundImage(ImagePtr image, unsigned state) {
  bool present = image != nullptr;
  backgroundImages_.set(state, std::move(image), present);
  // Only a redraw: the background image is not a subview and does not count in the intrinsic size.
  setNeedsDisplay();
}

ImagePtr Button::backgroundImageForState(unsigned state) const {
  const ImagePtr* i = backgroundImages_.lookup(state);
  return i ? *i : nullptr;
}

void Button::setContentEdgeInsets(EdgeInsets insets) {
  contentInsets_ = insets;
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets insets) {
  titleInsets_ = insets;
  // Title and image insets only move their part in layout, so the intrinsic size stays as it was.
  setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets) {
  imageInsets_ = insets;
  setNeedsLayout();
}

void Button::subviewContentSizeChanged(View*) {
  // The title's font or text changed through titleLabel().
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

void Button::stateChanged() { refresh(); }

void Button::didMoveToWindow() {
  Control::didMoveToWindow();
  // The tint can change once the button is in a window, and a system title without its own colour
  // follows the tint.
  if (type_ == ButtonType::System) refresh();
}

void Button::refresh() {
  auto title = currentTitle();
  titleLabel_->setText(title);
  titleLabel_->setTextColor(currentTitleColor());
  // An empty title is hidden too, so titleSize() returns zero and a system button gets no vertical
  // padding.
  titleLabel_->setHidden(!title || title->empty());
  auto image = currentImage();
  imageView_->setImage(image);
  imageView_->setHidden(!image);
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

Size Button::titleSize() const {
  if (titleLabel_->isHidden()) return {};
  return titleLabel_->intrinsicContentSize();
}

Size Button::imageSize() const { return imageView_->image() ? imageView_->image()->size() : Size{}; }

Size Button::intrinsicContentSize() const {
  Size t = titleSize(), i = imageSize();
  // The padding only applies when there is a visible title, so an image-only system button is as
  // tall as its image.
  double padding = type_ == ButtonType::System && t.height > 0 ? 2 * kSystemVerticalPadding : 0;
  return {i.width + t.width + contentInsets_.left + contentInsets_.right,
          std::max(i.height, t.height) + padding + contentInsets_.top + contentInsets_.bottom};
}

Size Button::sizeThatFits(Size) const { return intrinsicContentSize(); }

void Button::layoutSubviews() {
  Control::layoutSubviews();
  Rect content = bounds().inset(contentInsets_);
  Size i = imageSize(), t = titleSize();
  // A title that does not fit is cut at the content's width less its insets.
  t.width = std::max(0.0, std::min(t.width, content.width() - i.width - titleInsets_.left - titleInsets_.right));
  // Centres the image and title together: with midX 50, image 20 and title 60, they start at x 10.
  double x = content.midX() - (i.width + t.width) / 2;
  if (contentHorizontalAlignment() == ContentHorizontalAlignment::Left) x = content.minX();
  if (contentHorizontalAlignment() == ContentHorizontalAlignment::Right) x = content.maxX() - i.width - t.width;
  // Fill, like Center, falls to the default and centres the part vertically.
  auto top = [&](double h) {
    switch (contentVerticalAlignment()) {
      case ContentVerticalAlignment::Top: return content.minY();
      case ContentVerticalAlignment::Bottom: return content.maxY() - h;
      default: return content.midY() - h / 2;
    }
  };
  // As the platform does: an inset moves its edge of the rect the part is centred in, so the part
  // itself moves by half the difference of the opposite insets and keeps its size.
  auto shifted = [](Rect r, EdgeInsets in) {
    // A left inset of 10 with a right inset of 0 moves the part 5 points right.
    return Rect{r.x() + (in.left - in.right) / 2, r.y() + (in.top - in.bottom) / 2, r.width(), r.height()};
  };
  imageView_->setFrame(shifted(Rect{x, top(i.height), i.width, i.height}, imageInsets_));
  // The title starts where the image ends, so a hidden image (width 0) leaves the title at x.
  titleLabel_->setFrame(shifted(Rect{x + i.width, top(t.height), t.width, t.height}, titleInsets_));
}

// ---------------------------------------------------------------- rounded button

RoundedButton::RoundedButton(Color color, Style style) : Button(ButtonType::Custom), color_(color), style_(style) {
  setTitleColor(Color::whiteColor(), ControlStateNormal);
  setCornerRadius(style == Style::Rounded ? 4 : 0);
  setClipsToBounds(true);
  // Sets the first background colour here, because Control only calls stateChanged() when a flag
  // actually changes.
  stateChanged();
}

void RoundedButton::setColor(Color color) {
  color_ = color;
  stateChanged();
}

void RoundedButton::stateChanged() {
  Button::stateChanged();
  Color c = color_;
  // Darkens red, green and blue to 80% and keeps alpha. A highlighted, disabled button gets both
  // changes.
  if (isHighlighted()) c = Color::rgb(c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a);
  // Halves the alpha: a colour with alpha 1 becomes 0.5.
  if (!isEnabled()) c = c.withAlpha(c.a * 0.5f);
  setBackgroundColor(c);
}

}  // namespace ui
