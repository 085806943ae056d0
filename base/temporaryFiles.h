// The temporary files a safe write makes beside its target (OutputFile): created so that an
// interrupt can always remove them, and swept away when a killed process left them behind.
#pragma once

#include <string>

// ---- Names

// Every temporary file is this prefix and mkstemp's six characters.
constexpr const char* TEMPORARY_PREFIX = ".korvel-save-";
// A name this program gives its temporary files (also the frame files of earlier versions).
bool isTemporaryName(const std::string& fileName);

// ---- Creation, known to the interrupt handler

// Registers a temporary file with the interrupt handler (InterruptCleanup) from before it is
// created until the object goes, so that no moment is left in which an interrupt would leave it
// behind, whichever thread takes the signal. Create the file between the constructor and named()
// or abandoned(); the interrupting signals are held back on this thread meanwhile.
class PendingTemporary {
  public:
    PendingTemporary();
    // Frees the registration: the file has been renamed into place or removed by then.
    ~PendingTemporary();
    PendingTemporary(const PendingTemporary&) = delete;
    PendingTemporary& operator=(const PendingTemporary&) = delete;

    // False when an interrupt is already being handled: create nothing then.
    bool mayCreate() const { return mayCreate_; }
    // The file now exists under this name.
    void named(const std::string& name);
    // Nothing was created.
    void abandoned();

  private:
    void release();

    int slot_ = -1;
    bool mayCreate_ = false;
    bool signalsHeld_ = false;
    unsigned char savedMask_[128];
};

// A write whose file the interrupt handler has just taken away (a rename that finds no file): the
// program is ending by the signal, so the writer waits for that end instead of reporting a
// failure that would end it another way first. Returns at once when no interrupt is under way.
void waitIfInterrupted();

// While it lives, an interrupting signal (SIGINT, SIGTERM, SIGHUP) first removes every
// temporary file being written, then ends the program as the signal would have. A signal the
// caller chose to ignore stays ignored.
class InterruptCleanup {
  public:
    InterruptCleanup();
    ~InterruptCleanup();
    InterruptCleanup(const InterruptCleanup&) = delete;
    InterruptCleanup& operator=(const InterruptCleanup&) = delete;
};

// ---- Leftovers

// Removes the temporary files in folder that a killed or crashed process left: only this
// program's names, only files older than a minute, and only those no running process holds open.
void removeStaleTemporaries(const std::string& folder);
// The same, at most once a minute for each folder: for every save, which may be one of
// thousands of frames.
void sweepStaleTemporaries(const std::string& folder);
