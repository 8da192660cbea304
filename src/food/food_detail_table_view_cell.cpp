#include "food/food_detail_table_view_cell.h"

#include <algorithm>

namespace food {
namespace {

constexpr double kMargin = 13;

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
  double side = std::max(0.0, bounds.height() - 2 * kMargin);
  thumbView_->setFrame({kMargin, kMargin, side, side});
  tickView_->setFrame({bounds.width() - kMargin - 20, (bounds.height() - 20) / 2, 20, 20});
  double stepperX = tickView_->frame().origin.x - 26 - 80;
  stepper_->setFrame({stepperX, (bounds.height() - 20) / 2, 80, 20});
  countLable_->setFrame({stepperX, stepper_->frame().origin.y - 20, 80, 20});
  double nameX = kMargin + side + kMargin;
  nameLable_->setFrame({nameX, kMargin, std::max(0.0, stepperX - kMargin - nameX), side});
}

}  // namespace food
