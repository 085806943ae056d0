// The temporary files a safe write makes beside its target (OutputFile): named so that a later
// save can prove whose they are, locked while written, removed when a signal ends the program,
// and swept away when a killed process left them behind.
//
// Names. PREFIX HOST-PID-SCOPE-XXXXXX: the machine's name, the writer's process id, SCOPE (16
// hex digits) telling this boot of this machine and this PID namespace from any other, and six
// random characters. A sweep removes a file only when all of it is provably its own kind's and
// dead: this machine and scope, a process that no longer exists here, the sweeping user's file,
// and no lock on it. So a stopped writer, another machine's or another namespace's (a shared
// render folder, a sandbox), another user's, or a user's file that merely looks like one stays.
//
// Signals. The handler only records the signal and writes a byte to a pipe; a cleanup thread
// woken by it waits until no temporary file is being created, removes every one being written,
// and ends the program by the signal. The handler never waits for another thread.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// ---- Names

constexpr const char* TEMPORARY_PREFIX = ".korvel-save-";
// A fresh name for a temporary file in folder.
std::string newTemporaryName(const std::string& folder);
// A name newTemporaryName could have given, in any process on any machine.
bool isTemporaryName(const std::string& fileName);

// ---- Creation, known to the interrupt handler

// A temporary file known to the interrupt handler (InterruptCleanup) from before it is created
// until the object goes, so that no moment is left in which an end signal would leave it behind.
class PendingTemporary {
  public:
    PendingTemporary() = default;
    // Forgets the file: it has been renamed into place or removed by then.
    ~PendingTemporary();
    PendingTemporary(const PendingTemporary&) = delete;
    PendingTemporary& operator=(const PendingTemporary&) = delete;

    // Registers name and calls open(name), which creates the file (and may create it under
    // another name, which it then leaves in name). Once an end signal is being handled nothing
    // is created any more: the caller waits for the end instead.
    std::FILE* create(std::string& name, const std::function<std::FILE*(std::string&)>& open);
};

// A write whose file the interrupt handling has just taken away (a rename that finds no file):
// the program is ending by the signal, so the writer waits for that end instead of reporting a
// failure that would end it another way first. Returns at once when no end signal came.
void waitIfInterrupted();

// While it lives, a signal that would end the program (SIGHUP, SIGINT, SIGQUIT, SIGTERM,
// SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ) first removes every temporary file being
// written, then ends the program as the signal would have. A signal the caller ignores or
// handles itself is left so. Several may live at once; the outermost sets up and takes down.
class InterruptCleanup {
  public:
    InterruptCleanup();
    ~InterruptCleanup();
    InterruptCleanup(const InterruptCleanup&) = delete;
    InterruptCleanup& operator=(const InterruptCleanup&) = delete;
};

// For a program that ends on a signal by itself (the window): from now on no temporary file is
// created, and every one being written is removed. Call just before ending.
void removeTemporariesForEnd();

// ---- Leftovers

// Removes the temporary files in folder that a process of this machine, this PID namespace and
// this user left when it died (see Names above); nothing else.
void removeStaleTemporaries(const std::string& folder);
// The same, at most once a minute for each folder: for every save, which may be one of
// thousands of frames.
void sweepStaleTemporaries(const std::string& folder);
