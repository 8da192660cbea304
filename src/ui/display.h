#pragma once

#include <cstdint>
#include <functional>

namespace ui {

// What the Qt host reads from the layer, and where:
//  - when to repaint: this file;
//  - what is being edited (a real line edit goes over it): editingTextInput() and TextInput in
//    ui/text_input.h, kFirstResponderDidChangeNotification and the input area in ui/window.h;
//  - web pages: the HTMLLayout it installs (ui/html_layout.h) and what WebView says to draw
//    (ui/web_view.h);
//  - everything else is views in the window's tree, painted as they are: the HUD (ui/progress_hud.h),
//    alerts and sheets (ui/alert.h), the realised rows of tables and their separators
//    (ui/table_view.h), refresh controls, pickers, placeholders; scroll offsets are bounds origins.
//
// What the host needs to repaint only when something it draws has changed.
//
// Every change of what a view shows (frame, bounds origin and so scroll offsets, colours, alpha,
// hidden, border, corner radius, transform, the subview list, a label's text and style, an image
// view's image, and the state of the layer's own controls) bumps one process-wide generation. The
// host keeps the generation it painted and repaints when displayGeneration() has moved; or it installs
// a handler that is called (on the main thread) at the first change after each markDisplayed(), where
// it schedules a repaint, and calls markDisplayed() when it paints.
uint64_t displayGeneration();
// Views call this from their setters; code that changes what a view draws by other means calls it too.
void setNeedsDisplay();
void setDisplayInvalidatedHandler(std::function<void()> handler);
// The host painted the current generation: the next change calls the handler again.
void markDisplayed();

}  // namespace ui
