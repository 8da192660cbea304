/*
 * Places tiles in rows of equal columns by tying each tile's constraints to the tile placed just
 * before it, so tiles must come in reading order and every tile ends up with the first tile's
 * size.
 */
#include "ui/grid.h"

namespace ui {

void placeGridTile(View& tile, View* previous, size_t index, View& container, const GridSpec& spec) {
  // A column count below 1 is treated as 1, which keeps the division and the modulo off zero.
  const int columns = spec.columns < 1 ? 1 : spec.columns;
  const size_t column = index % size_t(columns);
  // Example: 3 columns, a gap of 5 and a 320-point container give a width of 320/3 - 20/3 = 100,
  // with four gaps shared by three tiles.
  if (!previous) {
    // The first tile's width follows from the container's, so a grid shorter than a row still has
    // its columns.
    tile.makeConstraints({tile.leftAnchor() == container.leftAnchor() + spec.gap,
                          tile.topAnchor() == container.topAnchor() + spec.gap,
                          tile.widthAnchor() == container.widthAnchor() * (1.0 / columns) - spec.gap * (columns + 1) / columns,
                          tile.heightAnchor() == tile.widthAnchor() * spec.heightFactor});
    return;
  }
  // A new row goes back to the left gap and sits below the previous tile, which is the last tile
  // of the row above.
  if (column == 0) {
    tile.makeConstraints({tile.leftAnchor() == container.leftAnchor() + spec.gap,
                          tile.topAnchor() == previous->bottomAnchor() + spec.gap,
                          tile.widthAnchor() == previous->widthAnchor(), tile.heightAnchor() == previous->heightAnchor()});
  } else {
    tile.makeConstraints({tile.leftAnchor() == previous->rightAnchor() + spec.gap,
                          tile.topAnchor() == previous->topAnchor(),
                          tile.widthAnchor() == previous->widthAnchor(), tile.heightAnchor() == previous->heightAnchor()});
  }
}

void layoutGrid(const std::vector<View*>& tiles, View& container, const GridSpec& spec) {
  View* previous = nullptr;
  for (size_t i = 0; i < tiles.size(); ++i) {
    placeGridTile(*tiles[i], previous, i, container, spec);
    previous = tiles[i];
  }
}

}  // namespace ui
