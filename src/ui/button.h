#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/control.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace ui {

enum class ButtonType : uint8_t { Custom = 0, System = 1 };

// A control with a title, an image and a background image per state; a state without its own value
// shows the normal one. The image stands left of the title, the two centred in the content area.
class Button : public Control {
 public:
  explicit Button(ButtonType type = ButtonType::Custom);
  ~Button() override;

  ButtonType buttonType() const { return type_; }

  void setTitle(std::optional<std::string> title, unsigned state);
  std::optional<std::string> titleForState(unsigned state) const;
  void setTitleColor(std::optional<Color> color, unsigned state);
  Color titleColorForState(unsigned state) const;
  void setImage(ImagePtr image, unsigned state);
  ImagePtr imageForState(unsigned state) const;
  void setBackgroundImage(ImagePtr image, unsigned state);
  ImagePtr backgroundImageForState(unsigned state) const;

  // The picture of a state from a URL, through the image loader: the placeholder until it arrives; a
  // later call for the same state drops the earlier load. The button is held weakly.
  void setImageWithURL(const std::optional<std::string>& url, unsigned state, ImagePtr placeholder = nullptr);
  void setBackgroundImageWithURL(const std::optional<std::string>& url, unsigned state, ImagePtr placeholder = nullptr);

  std::optional<std::string> currentTitle() const { return titleForState(state()); }
  Color currentTitleColor() const { return titleColorForState(state()); }
  ImagePtr currentImage() const { return imageForState(state()); }
  ImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

  // The subviews that show the current title and image; set the title's font through the label.
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

  EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(EdgeInsets insets);
  EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(EdgeInsets insets);
  EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(EdgeInsets insets);

  Size intrinsicContentSize() const override;
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  // The inherited tint colours a system button's title once it is in its bar.
  void didMoveToWindow() override;

 protected:
  void stateChanged() override;
  void subviewContentSizeChanged(View* subview) override;

 private:
  template <class T>
  struct PerState {
    std::vector<std::pair<unsigned, T>> values;
    const T* find(unsigned state) const {
      for (auto& [s, v] : values) {
        if (s == state) return &v;
      }
      return nullptr;
    }
    const T* lookup(unsigned state) const {
      const T* v = find(state);
      return v ? v : find(ControlStateNormal);
    }
    void set(unsigned state, T value, bool present) {
      for (auto it = values.begin(); it != values.end(); ++it) {
        if (it->first == state) {
          if (present) {
            it->second = std::move(value);
          } else {
            values.erase(it);
          }
          return;
        }
      }
      if (present) values.emplace_back(state, std::move(value));
    }
  };

  void refresh();
  void loadImage(const std::optional<std::string>& url, unsigned state, ImagePtr placeholder, bool background);
  Size titleSize() const;
  Size imageSize() const;

  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<Label> titleLabel_;
  PerState<std::string> titles_;
  PerState<Color> titleColors_;
  PerState<ImagePtr> images_;
  PerState<ImagePtr> backgroundImages_;
  PerState<uint64_t> loads_;  // image loads running, by state (background ones with bit 16 set)
  EdgeInsets contentInsets_, titleInsets_, imageInsets_;
  ButtonType type_;
};

// The theme's rounded coloured button: a white title on the colour, darker while pressed and paler
// while disabled.
class RoundedButton : public Button {
 public:
  enum class Style : uint8_t { Flat = 0, Rounded = 1 };
  explicit RoundedButton(Color color, Style style = Style::Rounded);

  Color color() const { return color_; }
  void setColor(Color color);
  Style style() const { return style_; }

 protected:
  void stateChanged() override;

 private:
  Color color_;
  Style style_;
};

}  // namespace ui
