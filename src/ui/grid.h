#pragma once

#include <vector>

#include "ui/layout.h"
#include "ui/view.h"

namespace ui {

// The grid of picture tiles: `columns` equal columns with `gap` points at the sides, between the tiles
// and above each row; each tile `heightFactor` times as high as it is wide. Tiles are placed one after
// the other: the first at the container's top left, each next one right of the one before, and at the
// start of a new row under it; every tile after the first takes the first one's size.
struct GridSpec {
  int columns = 3;
  double gap = 5;
  double heightFactor = 1.0;
};

// Constrains the tile at `index` (0 for the first) after `previous` (the tile made just before it;
// nullptr for the first) in `container`. The container's bottom is the caller's: usually the last
// tile's bottom plus a margin.
void placeGridTile(View& tile, View* previous, size_t index, View& container, const GridSpec& spec);
// The same for a list of tiles already in the container.
void layoutGrid(const std::vector<View*>& tiles, View& container, const GridSpec& spec);

}  // namespace ui
