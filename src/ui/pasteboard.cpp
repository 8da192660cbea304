/*
 * Holds the single process-wide pasteboard, made on first use.
 */
#include "ui/pasteboard.h"

namespace ui {

Pasteboard& Pasteboard::generalPasteboard() {
  static Pasteboard board;
  return board;
}

}  // namespace ui
