#pragma once

namespace base {

// How many times longer the tests' bounded real-time waits hold before they give up: the environment
// variable QUILL_TEST_WAIT_SCALE (a number from 1 to 100), read once; 1 when it is not set or is no such
// number. scripts/test sets it higher for the sanitizer build, whose runs are slow on a loaded machine.
// It lengthens only the bounds of waits for something to happen in real time (RunLoop::runUntil and so
// the test driver's waits, the automation's waits for a text, the end-to-end runner's and the test
// fixtures' bounds), never a pause a script asks for, and never a manual clock's time.
double testWaitScale();

// A bound of `seconds` for a real-time wait, scaled by testWaitScale().
inline double scaledWait(double seconds) { return seconds * testWaitScale(); }

}  // namespace base
