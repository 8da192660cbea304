#pragma once

namespace ui {

class View;

// What the desktop's keys do where the phone has a button or a gesture for it, on what stands in front
// of the key window. Each answers whether the key was used; the host gives an unused key its other
// meaning (Esc goes back a screen, Enter is the return key of the input being edited).
//
// A box the member answers before going on stands in front: the alert or action sheet shown, a popup
// sheet, or a layer of the window that answers the keys itself (`AnswersKeys`: an overlay laid over the
// window, a screen presented over the others). While one stands, the keys are its own: nothing behind
// it takes a key, and an input being edited under it takes no typing.

// An overlay or a presented screen that is such a box, as a view laid on the window or as the
// controller of a presented screen.
class AnswersKeys {
 public:
  virtual ~AnswersKeys() = default;
  // Esc: closes it as its own cancel does.
  virtual void escapePressed() = 0;
  // Enter: presses its default button; false when it has none.
  virtual bool enterPressed() { return false; }
};

// Esc: presses the cancel button of the alert or action sheet in front ("取消"), closes the popup sheet
// in front as its close button does, or the box in front as its cancel does.
bool pressEscapeOnPopup();
// Esc while a wheel stands in for the keyboard of the input being edited: closes it as the cancel of
// the bar above it does, or, with no such bar, ends the editing. The screen stays.
bool closeInputWheel();
// Enter while a wheel stands in for the keyboard of the input being edited: keeps what was turned, as
// the done of the bar above it does, or, with no such bar, ends the editing.
bool confirmInputWheel();
// Esc while a drop-down menu of the key window has its list open: closes the list without a choice.
bool closeMenuList();
// Enter: presses the default button of the alert or box in front; a box without one takes the key all
// the same, unless the input being edited is in it (its return key).
bool pressEnterOnPopup();
// Up and Down on a wheel that stands in for the keyboard of the input being edited: turns its column
// in hand (the one turned last or moved to) by `rows`.
bool stepInputWheel(int rows);
// Left and Right on such a wheel: the hand moves `by` columns (to the right when positive); false on a
// wheel of one column or at its end.
bool moveInputWheelHand(int by);
// Whether a box stands in front of the key window with `view` outside it: `view` takes no key.
bool boxStandsInFrontOf(const View& view);

}  // namespace ui
