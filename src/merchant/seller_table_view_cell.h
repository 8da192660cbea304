#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/markup_label.h"
#include "ui/table_view_cell.h"

namespace merchant {

// A merchant row: a white bordered card with the square picture on the left and four lines on the
// right (name, telephone, struck old price and new price). Lists fill the fields with their own texts.
class SellerTableViewCell : public ui::TableViewCell {
 public:
  explicit SellerTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               std::optional<std::string> reuseIdentifier = std::nullopt);
  void didInit() override;

  const std::shared_ptr<ui::View>& mainView() const { return mainView_; }
  const std::shared_ptr<ui::ImageView>& thumbView() const { return thumbView_; }
  const std::shared_ptr<ui::Label>& nameLable() const { return nameLable_; }
  const std::shared_ptr<ui::MarkupLabel>& telLable() const { return telLable_; }
  const std::shared_ptr<ui::Label>& priceOldLable() const { return priceOldLable_; }
  const std::shared_ptr<ui::Label>& priceNewLable() const { return priceNewLable_; }

 private:
  std::shared_ptr<ui::View> mainView_;
  std::shared_ptr<ui::ImageView> thumbView_;
  std::shared_ptr<ui::Label> nameLable_;
  std::shared_ptr<ui::MarkupLabel> telLable_;
  std::shared_ptr<ui::Label> priceOldLable_;
  std::shared_ptr<ui::Label> priceNewLable_;
};

}  // namespace merchant
