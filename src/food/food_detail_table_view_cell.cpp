/*
 * Builds and places the subviews of one dish row in the food menu: a square thumbnail on the left,
 * a name label beside it, and a stepper with a count label above it, then a tick image at the
 * right edge. didInit creates each view once and adds it to the content view. layoutSubviews
 * recomputes every frame from the content view's bounds.
 */
#include "food/food_detail_table_view_cell.h"

#include <algorithm>

namespace food {
namespace {

// Named apart from TableViewCell::kMargin (15), which the member functions below would find first.
constexpr double kDishMargin = 13;

}  // namespace

void FoodDetailTableViewCell::didInit() {
  ui::TableViewCell::didInit();
  setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  ui::View& content = *contentView();
  thumbView_ = ui::make<ui::ImageView>();
  content.addSubview(thumbView_);
  nameLable_ = ui::make<ui::Label>();
  nameLable_->setNumberOfLines(0);
  content.addSubview(nameLable_);
  countLable_ = ui::make<ui::Label>();
  countLable_->setTextAlignment(ui::TextAlignment::Center);
  countLable_->setFont(ui::Font::systemFont(14));
  content.addSubview(countLable_);
  stepper_ = ui::make<kit::StepperField>();
  content.addSubview(stepper_);
  tickView_ = ui::make<ui::ImageView>();
  content.addSubview(tickView_);
}

void FoodDetailTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  ui::Rect bounds = contentView()->bounds();
  // The thumbnail is as tall as the row minus both margins. For a 90-high content view that is 90
  // − 26 = 64. It is clamped at 0 so a very short row gives an empty frame rather than a negative
  // one.
  double side = std::max(0.0, bounds.height() - 2 * kDishMargin);
  thumbView_->setFrame({kDishMargin, kDishMargin, side, side});
  tickView_->setFrame({bounds.width() - kDishMargin - 20, (bounds.height() - 20) / 2, 20, 20});
  // For a 320-wide content view, the tick sits at x = 287, and the stepper starts 26 + 80 points
  // left of it, at 181. The count label takes the 20 points just above the stepper.
  double stepperX = tickView_->frame().origin.x - 26 - 80;
  stepper_->setFrame({stepperX, (bounds.height() - 20) / 2, 80, 20});
  countLable_->setFrame({stepperX, stepper_->frame().origin.y - 20, 80, 20});
  double nameX = kDishMargin + side + kDishMargin;
  // With a 64-point thumbnail, nameX = 90 and the name gets 181 − 13 − 90 = 78 points of width.
  // That width is clamped at 0 when the stepper crowds it out.
  nameLable_->setFrame({nameX, kDishMargin, std::max(0.0, stepperX - kDishMargin - nameX), side});
}

}  // namespace food
