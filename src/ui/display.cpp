/*
 * Keeps one process-wide counter and flag: the handler fires at most once until markDisplayed
 * clears the flag, and installing a handler clears it too.
 */
#include "ui/display.h"

#include <utility>

namespace ui {

namespace {

struct DisplayState {
  uint64_t generation = 0;
  bool invalidated = false;
  std::function<void()> handler;
};

DisplayState& state() {
  static DisplayState s;
  return s;
}

}  // namespace

uint64_t displayGeneration() { return state().generation; }

void setNeedsDisplay() {
  DisplayState& s = state();
  ++s.generation;
  // The generation moves even while invalidated, for polling hosts.
  if (s.invalidated || !s.handler) return;
  s.invalidated = true;
  s.handler();
}

void setDisplayInvalidatedHandler(std::function<void()> handler) {
  state().handler = std::move(handler);
  state().invalidated = false;
}

void markDisplayed() { state().invalidated = false; }

}  // namespace ui
