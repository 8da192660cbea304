/*
 * Runs one process-wide heads-up box over the key window: a spinner or glyph with an optional
 * message, in a view that takes no touches. Each ProgressHUD call goes through present(), which
 * cancels any pending dismissal and stores the state and shortened text in the shared HUD record.
 * It then re-adds the single HUDView to the key window and, for every state except Status,
 * schedules dismiss() after a time that grows with the text. reset() also forgets the view and the
 * background colour.
 */
#include "ui/progress_hud.h"

#include <algorithm>

#include "base/run_loop.h"
#include "ui/application.h"
#include "ui/glyph_view.h"
#include "ui/label.h"
#include "ui/text_field.h"
#include "ui/window.h"

namespace ui {

namespace {

constexpr double kBoxPadding = 15;
constexpr double kIconSize = 28;
constexpr double kMaxTextWidth = 200;
const char* const kDismissKey = "dismiss";
// A server's message may run to megabytes; the box shows its beginning.
constexpr size_t kMaxCharacters = 200;

std::optional<std::string> shortened(std::optional<std::string> text) {
  if (!text) return text;
  size_t characters = 0;
  for (size_t i = 0; i < text->size(); ++i) {
    // Counts UTF-8 characters by their lead bytes, which are any bytes not of the form 10xxxxxx.
    // At the 201st lead byte the text is cut just before it and an ellipsis is appended, so the
    // cut never splits a character.
    bool starts = (static_cast<unsigned char>((*text)[i]) & 0xC0) != 0x80;
    if (starts && ++characters > kMaxCharacters) {
      text->resize(i);
      *text += "…";
      break;
    }
  }
  return text;
}

class HUDView : public View {
 public:
  HUDView() { setUserInteractionEnabled(false); }

  void didInit() override {
    View::didInit();
    box_ = make<View>();
    box_->setCornerRadius(10);
    box_->setClipsToBounds(true);
    addSubview(box_);
    label_ = make<Label>();
    label_->setNumberOfLines(0);
    label_->setFont(Font::systemFont(15));
    label_->setTextAlignment(TextAlignment::Center);
    box_->addSubview(label_);
  }

  void show(ProgressHUD::State state, const std::optional<std::string>& text, Color background) {
    box_->setBackgroundColor(background);
    // Dark text on a light box, light text on a dark one.
    float light = 0.299f * background.r + 0.587f * background.g + 0.114f * background.b;
    Color ink = background.a < 0.3f || light > 0.5f ? Color::black() : Color::whiteColor();
    label_->setTextColor(ink);
    // Empty text counts as none, so layout leaves no gap for it and draws a square box.
    label_->setText(text && !text->empty() ? text : std::nullopt);
    // The icon is rebuilt on each show after the old one is taken off, so a spinner never stays
    // behind a glyph.
    if (icon_) icon_->removeFromSuperview();
    if (state == ProgressHUD::State::Status) {
      auto spinner = make<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
      spinner->setColor(ink);
      spinner->startAnimating();
      icon_ = spinner;
    } else {
      Glyph glyph = state == ProgressHUD::State::Success ? Glyph::Checkmark
                    : state == ProgressHUD::State::Error ? Glyph::Cross
                                                         : Glyph::Info;
      icon_ = make<GlyphView>(glyph, ink, kIconSize);
    }
    box_->addSubview(icon_);
    setNeedsLayout();
  }

  void layoutSubviews() override {
    View::layoutSubviews();
    Size icon = icon_ ? icon_->intrinsicContentSize() : Size{};
    Size text = label_->text() ? label_->sizeThatFits({kMaxTextWidth, 0}) : Size{};
    double gap = text.height > 0 ? 8 : 0;
    // The box is at least 100 wide: a 60-point text and a 28-point icon give max(28, 60, 70) + 30
    // = 100.
    double width = std::max({icon.width, text.width, 100.0 - 2 * kBoxPadding}) + 2 * kBoxPadding;
    double height = icon.height + gap + text.height + 2 * kBoxPadding;
    // With no text the box is square: an icon 28 points square gives 28 + 30 + 20 = 78 on each
    // side.
    if (text.height == 0) width = height = std::max(icon.width, icon.height) + 2 * kBoxPadding + 20;
    Rect b = bounds();
    box_->setFrame({(b.width() - width) / 2, (b.height() - height) / 2, width, height});
    if (icon_) icon_->setFrame({(width - icon.width) / 2, text.height > 0 ? kBoxPadding : (height - icon.height) / 2,
                                icon.width, icon.height});
    label_->setFrame({(width - text.width) / 2, kBoxPadding + icon.height + gap, text.width, text.height});
  }

 private:
  std::shared_ptr<View> box_;
  std::shared_ptr<Label> label_;
  std::shared_ptr<View> icon_;
};

struct HUD {
  std::shared_ptr<HUDView> view;
  ProgressHUD::State state = ProgressHUD::State::Hidden;
  std::optional<std::string> text;
  Color background = Color::white(1, 0.95f);
};

HUD& hud() {
  static HUD h;
  return h;
}

// Something the dismissal timer is filed under.
const void* timerOwner() {
  // Only its address is used, as a fixed and unique owner key for the run loop's after and cancel.
  static const char owner = 0;
  return &owner;
}

void present(ProgressHUD::State state, std::optional<std::string> text) {
  HUD& h = hud();
  // Cancelled first, so the timer of an earlier success or error cannot dismiss the box now being
  // shown.
  base::RunLoop::main().cancel(timerOwner(), kDismissKey);
  h.state = state;
  h.text = shortened(std::move(text));
  Window* window = Application::shared().keyWindow();
  if (window) {
    if (!h.view) h.view = make<HUDView>();
    h.view->setFrame(window->bounds());
    h.view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    h.view->show(state, h.text, h.background);
    window->addSubview(h.view);  // in front of everything
  } else if (h.view) {
    h.view->removeFromSuperview();
  }
  if (state != ProgressHUD::State::Status) {
    // Timed on the shortened text, so even a huge message stays up for at most 5 s.
    base::RunLoop::main().after(ProgressHUD::displayDuration(h.text.value_or("")), [] { ProgressHUD::dismiss(); },
                                timerOwner(), kDismissKey);
  }
}

}  // namespace

void ProgressHUD::show() { present(State::Status, std::nullopt); }
void ProgressHUD::showWithStatus(const std::string& status) { present(State::Status, status); }
void ProgressHUD::showSuccessWithStatus(const std::optional<std::string>& status) { present(State::Success, status); }
void ProgressHUD::showErrorWithStatus(const std::optional<std::string>& status) { present(State::Error, status); }
void ProgressHUD::showInfoWithStatus(const std::optional<std::string>& status) { present(State::Info, status); }

void ProgressHUD::dismiss() {
  HUD& h = hud();
  base::RunLoop::main().cancel(timerOwner(), kDismissKey);
  h.state = State::Hidden;
  h.text.reset();
  if (h.view) h.view->removeFromSuperview();
}

void ProgressHUD::setBackgroundColor(Color color) { hud().background = color; }
Color ProgressHUD::backgroundColor() { return hud().background; }
ProgressHUD::State ProgressHUD::state() { return hud().state; }
std::optional<std::string> ProgressHUD::status() { return hud().text; }

std::shared_ptr<View> ProgressHUD::view() {
  HUD& h = hud();
  // Returns the view only while it is attached to a window.
  return h.view && h.view->superview() ? h.view : nullptr;
}

double ProgressHUD::displayDuration(const std::string& text) {
  size_t characters = 0;
  for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  // 0.5 s plus 0.06 s per character, kept within 1.5 to 5 s: 20 characters give 1.7 s, an empty
  // text gives 1.5 s, and 75 or more characters give 5 s.
  return std::clamp(0.5 + 0.06 * double(characters), 1.5, 5.0);
}

void ProgressHUD::reset() {
  dismiss();
  // Dismisses first so the old view leaves the window before the record, view included, returns to
  // its defaults, such as the 0.95-alpha white background.
  hud() = HUD{};
}

}  // namespace ui
