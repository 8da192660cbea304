#pragma once

#include <memory>
#include <string>

#include "ui/image_view.h"
#include "ui/table_view_cell.h"

namespace catalogue {

// The subview of a row's content that carries `tag`, as the kind the row put there.
template <class V>
std::shared_ptr<V> tagged(ui::TableViewCell& cell, int tag) {
  return std::dynamic_pointer_cast<V>(cell.contentView()->viewWithTag(tag));
}

// A new row of the lists of goods and shops: grey when touched, a square "bj.png" picture (tagged
// `pictureTag`) 13 points in from its top, left and bottom. The caller lays the texts to its right.
struct PictureRow {
  ui::TableViewCellPtr cell;
  std::shared_ptr<ui::ImageView> picture;
};
PictureRow newPictureRow(const std::string& identifier, int pictureTag);

}  // namespace catalogue
