#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/color.h"

namespace ui {

class View;

// The one progress HUD of the program: a box in the middle of the key window with a status text and a
// spinner (status), a check (success), a cross (error) or a sign (information). Success, error and
// information messages go away by themselves after a time that grows with the text (see
// displayDuration); a status stays until it is replaced or dismissed. A text of more than 200
// characters shows its first 200 and "…". It never blocks touches: taps go
// through to the screen under it. Main thread only.
//
// For the host and tests: state() and status() tell what is shown; the box is a view on top of the key
// window's subviews, painted as any view.
class ProgressHUD {
 public:
  enum class State : uint8_t { Hidden, Status, Success, Error, Info };

  // A spinner with the text (none: the spinner alone).
  static void show();
  static void showWithStatus(const std::string& status);
  static void showSuccessWithStatus(const std::optional<std::string>& status);
  static void showErrorWithStatus(const std::optional<std::string>& status);
  static void showInfoWithStatus(const std::optional<std::string>& status);
  static void dismiss();

  // The box's colour, for every later message (the application sets it once at launch).
  static void setBackgroundColor(Color color);
  static Color backgroundColor();

  static State state();
  static bool isVisible() { return state() != State::Hidden; }
  // The text shown, nullopt when none.
  static std::optional<std::string> status();
  // The box in the key window while shown.
  static std::shared_ptr<View> view();

  // Seconds a message stays: 0.5 plus 0.06 per character, from 1.5 to 5.
  static double displayDuration(const std::string& text);

  // Forgets everything (the driver, between tests).
  static void reset();
};

}  // namespace ui
