#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/stepper_field.h"
#include "model/models.h"
#include "ui/button.h"
#include "ui/desktop_keys.h"
#include "ui/view.h"

namespace shop {

// The overlay on which the member chooses colour, size and count of one goods item: a veil over the
// whole window and a white panel at its bottom. The add button hands the choice to callBack and
// closes the overlay; a tap on the veil, or Esc at the desk, closes it with no choice. It sends nothing
// to the server.
class GoodsNumSelectView : public ui::View, public ui::AnswersKeys {
 public:
  // (count, colour or nullopt when none was tapped, size or nullopt).
  using CallBack = std::function<void(int count, std::optional<std::string> color, std::optional<std::string> size)>;

  // The window tag the overlay shares with the navigation bar's cart chooser.
  static constexpr int kWindowTag = 1322;

  // Lays a new overlay over the key window and builds its content; the caller then sets the callback.
  static std::shared_ptr<GoodsNumSelectView> showWithItem(std::shared_ptr<model::GoodsThumb> item,
                                                          std::optional<std::string> bespeakidType);
  // Takes the overlay (the window's view with tag 1322) off the key window; nothing when there is none.
  static void dismissView();

  void didInit() override;
  void setCallBack(CallBack callBack) { callBack_ = std::move(callBack); }

  const std::shared_ptr<model::GoodsThumb>& item() const { return item_; }
  const std::vector<std::string>& colorStrArr() const { return colorStrArr_; }
  const std::vector<std::string>& sizeStrArr() const { return sizeStrArr_; }
  const std::vector<std::shared_ptr<ui::Button>>& colorArr() const { return colorArr_; }
  const std::vector<std::shared_ptr<ui::Button>>& sizeArr() const { return sizeArr_; }
  const std::optional<std::string>& colorStr() const { return colorStr_; }
  const std::optional<std::string>& sizeStr() const { return sizeStr_; }
  const std::shared_ptr<kit::StepperField>& numField() const { return numField_; }
  const std::shared_ptr<ui::View>& panel() const { return panel_; }

  // Actions.
  void SingleTap();
  void ColorMethod(ui::Button* sender);
  void SizeMethod(ui::Button* sender);
  void successEndMethod();
  void escapePressed() override { SingleTap(); }

  // The choices of a text joined by the full-width comma "，"; an ASCII comma does not split.
  static std::vector<std::string> splitChoices(const std::string& text);

 private:
  void reloadUI();
  // One section of choice buttons under `top`; returns the view whose bottom ends it.
  ui::View* addSection(const std::string& title, const std::vector<std::string>& texts, ui::View* top,
                       ui::View* line, void (GoodsNumSelectView::*action)(ui::Button*),
                       std::vector<std::shared_ptr<ui::Button>>& buttons);
  static void choose(ui::Button* sender, std::vector<std::shared_ptr<ui::Button>>& buttons,
                     std::optional<std::string>& chosen);

  std::shared_ptr<model::GoodsThumb> item_;
  std::optional<std::string> bespeakidType_;
  std::vector<std::string> colorStrArr_, sizeStrArr_;
  std::vector<std::shared_ptr<ui::Button>> colorArr_, sizeArr_;
  std::optional<std::string> colorStr_, sizeStr_;
  std::shared_ptr<kit::StepperField> numField_;
  std::shared_ptr<ui::View> panel_;
  CallBack callBack_;
};

}  // namespace shop
