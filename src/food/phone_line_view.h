#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/view.h"

namespace food {

// A shop's telephone line: the telephone icon, a space, then the number underlined in blue; a tap on
// it asks the system to call. The number is drawn as plain text, whatever characters it holds. A shop
// without a number shows "暂无号码" and the line does nothing.
class PhoneLineView : public ui::View {
 public:
  void didInit() override;
  void layoutSubviews() override;

  void setTelphone(const std::optional<std::string>& telphone);
  const std::optional<std::string>& telphone() const { return telphone_; }
  const std::shared_ptr<ui::Label>& numberLabel() const { return numberLabel_; }
  const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }

  // Opens "telprompt://" with the first number of the text (merchant::dialledNumber), when it holds one.
  void callTapped();

  static constexpr const char* kNoNumberText = "暂无号码";

 private:
  std::shared_ptr<ui::ImageView> iconView_;
  std::shared_ptr<ui::Label> numberLabel_;
  std::optional<std::string> telphone_;
};

}  // namespace food
