#pragma once

#include "ui/button.h"

namespace shop {

// A button that shows its image centred in its upper part and its title centred under it (the payment
// methods, the cart button of goods detail).
class StackedButton : public ui::Button {
 public:
  StackedButton() : ui::Button(ui::ButtonType::Custom) {}
  // Points between the top edge and the image, and between the image and the title.
  void setImageTop(double top) { imageTop_ = top; }
  void setSpacing(double spacing) { spacing_ = spacing; }
  void layoutSubviews() override;

 private:
  double imageTop_ = 0;
  double spacing_ = 0;
};

}  // namespace shop
