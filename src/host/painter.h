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

// Whether anything the screen paints after `view` (and outside it) shows within `area`, in the screen's
// points: a message, an alert, a sheet or a bar standing in front of it there. A view not painted
// there at all (clipped away by a list it was scrolled out of) is covered too.
bool paintedOver(const ui::View& view, const ui::Rect& area);

// The screen as a picture: 750 x 1334 pixels.
QImage renderScreen(const PaintOptions& options = {});

}  // namespace host
