#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/label.h"
#include "ui/view.h"

namespace ui {

// Scatters words over its area: each in a colour and a font size drawn at random (12 points up to the
// maximum), placed in rows with random gaps so that no two overlap, rows centred. Every layout of the
// words draws again. A tapped word is reported with its index. Make it with ui::make.
class TagCloudView : public View {
 public:
  using TapHandler = std::function<void(const std::string& title, size_t index)>;

  explicit TagCloudView(Rect frame = {});

  void setTags(std::vector<std::string> tags);
  const std::vector<std::string>& tags() const { return tags_; }
  double maxFontSize() const { return maxFontSize_; }
  void setMaxFontSize(double size) { maxFontSize_ = size; }
  // The handler must hold what it uses weakly.
  void setTapHandler(TapHandler handler) { handler_ = std::move(handler); }
  // Scatters the words again.
  void reloadTags();
  const std::vector<std::shared_ptr<Label>>& tagLabels() const { return labels_; }

  void layoutSubviews() override;

 private:
  void scatter();
  void tapped(size_t index);

  std::vector<std::string> tags_;
  std::vector<std::shared_ptr<Label>> labels_;
  TapHandler handler_;
  double maxFontSize_ = 20;
  uint32_t seed_ = 0x5eed;
  Size laidOutFor_;
};

}  // namespace ui
