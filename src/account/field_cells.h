#pragma once

// The rows of the account forms: a caption 75 wide at the left and an input filling the rest. The
// cells only build and lay out their views; screens set texts, placeholders, keyboards and actions each
// time a row is shown and keep their own references to the fields.

#include <memory>
#include <optional>
#include <string>

#include "kit/text_field.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view_cell.h"

namespace account {

// Caption and field. The caption shrinks its font to fit its width; the field never does.
class QUFieldTableViewCell : public ui::TableViewCell {
 public:
  explicit QUFieldTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                std::optional<std::string> reuseIdentifier = std::nullopt);
  void didInit() override;

  std::shared_ptr<ui::Label> noteLable;
  std::shared_ptr<kit::QUTextField> textField;

  static constexpr double kInset = 13;
  static constexpr double kNoteWidth = 75;
};

// A square picture at the right end, "biaoqing_1.png" until a screen sets another; the owner shows
// either the field or the picture.
class QUFieldImgTableViewCell : public QUFieldTableViewCell {
 public:
  using QUFieldTableViewCell::QUFieldTableViewCell;
  void didInit() override;

  std::shared_ptr<ui::ImageView> rightImgView;
};

// A theme-coloured button at the right end (the get-code button), without title or action until a
// screen gives them.
class QUFieldBtnTableViewCell : public QUFieldTableViewCell {
 public:
  using QUFieldTableViewCell::QUFieldTableViewCell;
  void didInit() override;

  // Hides or shows the button and lays the row out again for that state; any number of switches
  // leave the row as a new one in that state.
  void hiddenRightBtn(bool hidden);

  std::shared_ptr<ui::RoundedButton> rightBtn;
};

}  // namespace account
