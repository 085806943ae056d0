// A logout (SIGHUP), a polite kill (SIGTERM), Ctrl+C (SIGINT) or Ctrl+\ (SIGQUIT) in the terminal
// that started the window ends it only after the unsaved changes are autosaved. The handler does
// only what a handler may: it records the signal and writes one byte to a pipe; the event loop
// watches the pipe's other end and does the work.
#pragma once

// The signals that end the window this way.
constexpr int END_SIGNAL_COUNT = 4;
extern const int END_SIGNALS[END_SIGNAL_COUNT];

// Installs the handlers for the end signals; false when the pipe or a handler could not be set up
// (the signals then end the program at once, as by default). A signal the program was started
// with ignored (nohup, a background job) stays ignored.
bool installEndSignals();
// The end of the pipe to watch for reading; -1 before installEndSignals.
int endSignalFd();
// The signal received (one of END_SIGNALS), emptying the pipe; 0 when none came.
int takeEndSignal();
