#pragma once

#include <QImage>

#include "ui/view.h"

class QPainter;

namespace host {

// What a paint leaves out: the text of the input being edited, which its overlay shows, and its
// placeholder while an input method composes in it (the composed text stands there).
struct PaintOptions {
  const ui::View* editing = nullptr;
  bool composing = false;
};

// Paints a view and its subviews; the painter's coordinates are the view's superview's bounds, in
// points. Views wholly outside `clip` (in those coordinates) that cannot draw outside themselves are
// skipped.
void paintView(QPainter& painter, const ui::View& view, const PaintOptions& options = {});

// Lays out and paints the application's visible windows, lowest level first, on white; the painter's
// coordinates are the screen's points.
void paintScreen(QPainter& painter, const PaintOptions& options = {});

// The screen as a picture: 750 x 1334 pixels.
QImage renderScreen(const PaintOptions& options = {});

}  // namespace host
