// A logout (SIGHUP) or a polite kill (SIGTERM) ends the window only after the unsaved changes are
// autosaved. The handler does only what a handler may: it records the signal and writes one byte
// to a pipe; the event loop watches the pipe's other end and does the work.
#pragma once

// Installs the handlers for SIGTERM and SIGHUP; false when the pipe or a handler could not be
// set up (the signals then end the program at once, as by default).
bool installEndSignals();
// The end of the pipe to watch for reading; -1 before installEndSignals.
int endSignalFd();
// The signal received (SIGTERM or SIGHUP), emptying the pipe; 0 when none came.
int takeEndSignal();
