/*
 * Declares the dish row cell. Its five subviews are null until didInit creates them and are placed
 * by layoutSubviews. The shared-pointer getters let the menu screen fill the views and hook the
 * stepper without owning them. kIdentifier names the cell for reuse, and kHeight is the row height
 * the screen reports.
 */
#pragma once

#include <memory>

#include "kit/stepper_field.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view_cell.h"

namespace food {

// A dish of a food menu: thumbnail, name and price, the count chosen above its stepper, and the tick.
class FoodDetailTableViewCell : public ui::TableViewCell {
 public:
  using ui::TableViewCell::TableViewCell;
  // The getters below return empty pointers until this has run.
  void didInit() override;
  void layoutSubviews() override;

  const std::shared_ptr<ui::ImageView>& thumbView() const { return thumbView_; }
  const std::shared_ptr<ui::Label>& nameLable() const { return nameLable_; }
  const std::shared_ptr<ui::Label>& countLable() const { return countLable_; }
  const std::shared_ptr<kit::StepperField>& stepper() const { return stepper_; }
  const std::shared_ptr<ui::ImageView>& tickView() const { return tickView_; }

  static constexpr const char* kIdentifier = "FoodDetailTableViewCell";
  static constexpr double kHeight = 90;

 private:
  std::shared_ptr<ui::ImageView> thumbView_;
  std::shared_ptr<ui::Label> nameLable_;
  std::shared_ptr<ui::Label> countLable_;
  std::shared_ptr<kit::StepperField> stepper_;
  std::shared_ptr<ui::ImageView> tickView_;
};

}  // namespace food
