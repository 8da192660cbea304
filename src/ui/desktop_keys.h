#pragma once

namespace ui {

// What the desktop's keys do where the phone has a button or a gesture for it, on what stands in front
// of the key window. Each answers whether the key was used; the host gives an unused key its other
// meaning (Esc goes back a screen, Enter is the return key of the input being edited).

// Esc: presses the cancel button of the alert or action sheet in front ("取消"), or closes the popup
// sheet in front as its close button does. While one is in front nothing behind it takes the key.
bool pressEscapeOnPopup();
// Esc while a wheel stands in for the keyboard of the input being edited: closes it as the cancel of
// the bar above it does, or, with no such bar, ends the editing. The screen stays.
bool closeInputWheel();
// Enter: presses the default button of the alert in front; nothing behind an alert or sheet takes it.
bool pressEnterOnPopup();
// The arrow keys on a wheel that stands in for the keyboard of the input being edited: turns its
// column the member turned last by `rows`.
bool stepInputWheel(int rows);

}  // namespace ui
