/*
 * Builds the common picture cell: a grey-selecting cell whose image view is pinned 13 points from
 * the top, left and bottom and kept square. A content height of 100 gives a picture 100 − 2×13 =
 * 74 points a side.
 */
#include "catalogue/picture_row.h"

#include "kit/view_factories.h"
#include "ui/image.h"

namespace catalogue {

PictureRow newPictureRow(const std::string& identifier, int pictureTag) {
  using namespace UIView_AutoSize;
  PictureRow row;
  row.cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
  row.cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  ui::View& content = *row.cell->contentView();
  row.picture = newUIImageViewWithImg(content, ui::Image::named("bj.png"));
  row.picture->setTag(pictureTag);
  row.picture->makeConstraints({row.picture->topAnchor() == content.topAnchor() + 13,
                                row.picture->leftAnchor() == content.leftAnchor() + 13,
                                row.picture->bottomAnchor() == content.bottomAnchor() - 13,
                                row.picture->widthAnchor() == row.picture->heightAnchor()});
  return row;
}

}  // namespace catalogue
