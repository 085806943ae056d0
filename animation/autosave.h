// Work that survives a crash: while the animation has unsaved changes, a copy of it is written
// every few seconds into the user's state folder, one file per document, and offered back at the
// next start (recovery.h).
//
// How it works. On the window's thread takeSnapshot copies the document (curve points and
// settings: a copy, no text). A worker thread formats the script text and writes it with a short
// header through OutputFile, so that a file is replaced only once complete. The header carries
// the script's name, the time and the length and checksum of the text, so that a damaged file is
// recognised and refused rather than loaded.
//
// Names. "walk.ani.autosave" for /anywhere/walk.ani, "untitled.autosave" for a new document;
// a running korvel holds a lock on "NAME.autosave.lock" for as long as the file is its own. A
// name already held, or whose file is still waiting for recovery, is never taken: the next one
// is "walk.ani-2.autosave", and so on. So two korvel processes on the same script never write
// over each other's file, and a crashed one's file waits until it is recovered or discarded.
//
// No toolkit here: the window drives it with a timer (autosaveTimer.h).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "animationScript.h"
#include "outputFile.h"

class Animation;

// ---- Where

// $XDG_STATE_HOME/korvel/autosave, or ~/.local/state/korvel/autosave when that is unset or not
// an absolute path.
std::string autosaveFolder();

constexpr const char* AUTOSAVE_EXTENSION = ".autosave";

// ---- The snapshot

// Everything an autosave holds, copied from the document.
struct AutosaveSnapshot {
    std::string scriptName;  // absolute; empty for an untitled document
    AnimationScript script;
};

// The one place that reads the document for an autosave. Cheap: copies, never formats.
AutosaveSnapshot takeSnapshot(const Animation& animation);
// The same into an earlier snapshot, whose memory it reuses.
void takeSnapshot(const Animation& animation, AutosaveSnapshot& into);

// ---- The file

// The whole file: the header, then the script text as the script writer writes it.
std::string autosaveText(const AutosaveSnapshot& snapshot, std::time_t savedAt);
// Writes the file at path in place of any earlier one (creating the folder).
Result writeAutosave(const std::string& path, const AutosaveSnapshot& snapshot,
                     std::time_t savedAt);

struct AutosaveContent {
    std::string scriptName;
    std::time_t savedAt = 0;
    AnimationScript script;
};
// Reads and checks a whole autosave (header, length, checksum, script); the reason on failure.
Result readAutosave(const std::string& path, AutosaveContent& out);

// ---- What is there

struct AutosaveEntry {
    std::string path;
    std::string scriptName;  // from the header; empty for untitled (or an unreadable header)
    std::time_t savedAt = 0;
    bool readable = false;  // the header could be read
    bool inUse = false;     // a running korvel holds it
};

// Every autosave of the folder, newest first.
std::vector<AutosaveEntry> listAutosaves(const std::string& folder);
// The ones to offer for a script (absolute; empty for an untitled document): not in use, of
// that script, and written after the script was last changed (or the script is gone).
std::vector<AutosaveEntry> autosavesToOffer(const std::vector<AutosaveEntry>& all,
                                            const std::string& scriptName);
// Deletes an autosave and its lock file; false when another korvel holds it.
bool removeAutosave(const std::string& path);

// ---- Texts

// "2026-12-17 01:23:45", local time.
std::string autosaveTime(std::time_t t);
// "Autosaved at 01:23:45".
std::string autosavedStatus(std::time_t t);

// ---- Holding a name

// The lock on one autosave name, for as long as this object lives.
class AutosaveClaim {
  public:
    // The first free name for the script in the folder; null when the folder cannot be made.
    static std::unique_ptr<AutosaveClaim> claimFor(const std::string& folder,
                                                   const std::string& scriptName);
    // The lock of an existing autosave (one being recovered); null when another korvel holds it.
    static std::unique_ptr<AutosaveClaim> adopt(const std::string& path);
    ~AutosaveClaim();
    AutosaveClaim(const AutosaveClaim&) = delete;
    AutosaveClaim& operator=(const AutosaveClaim&) = delete;

    const std::string& path() const { return path_; }
    const std::string& scriptName() const { return scriptName_; }
    // Deletes the autosave and the lock file; the claim is then void.
    void removeFiles();

  private:
    AutosaveClaim(std::string path, std::string scriptName, int fd)
        : path_(std::move(path)), scriptName_(std::move(scriptName)), fd_(fd) {}
    std::string path_, scriptName_;
    int fd_;
};

// ---- The session of one window

// When to write and what to remove, for the running document; the writing on a worker thread.
// Every call but lastResult comes from the window's thread.
// How the last write went, and when it ended.
struct AutosaveWrite {
    Result result;
    std::time_t at = 0;
};

class AutosaveSession {
  public:
    AutosaveSession(std::string folder, int intervalSeconds);
    ~AutosaveSession();
    AutosaveSession(const AutosaveSession&) = delete;
    AutosaveSession& operator=(const AutosaveSession&) = delete;

    // The program's session, if there is one (null in tools and most tests).
    static AutosaveSession* active();
    static void setActive(AutosaveSession* session);

    int interval() const { return interval_; }
    const std::string& folder() const { return folder_; }
    // How many writes have ended, well or not: the window polls it to show the status.
    unsigned writesDone() const;

    // The document changed, was saved, loaded or undone: a document without unsaved changes
    // needs no autosave, and one of another file gets another name.
    void documentShown(const Animation& animation);
    // The interval passed: writes the document if it changed since the last autosave; true when
    // a write was handed to the worker.
    bool intervalPassed(const Animation& animation);
    // Writes the document now and waits for it (before the program ends on a signal). False
    // when there was nothing to write or the write failed.
    bool writeNow(const Animation& animation);
    // The user chose not to save: the autosave goes.
    void changesDropped();
    // The recovered file becomes this document's autosave, when no other korvel holds it.
    void takeOver(const std::string& path);
    // The last write's outcome, if any.
    std::optional<AutosaveWrite> lastResult() const;
    // Waits until no write is pending or running.
    void waitIdle();
    const AutosaveClaim* claim() const { return claim_.get(); }

  private:
    void submit(const Animation& animation);
    void workerLoop();
    void removeOwnFile();

    std::string folder_;
    int interval_;
    std::unique_ptr<AutosaveClaim> claim_;
    bool unsavedSinceWrite_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    struct Job {
        std::string path;
        AutosaveSnapshot snapshot;
    };
    std::optional<Job> pending_;
    // The last written snapshot, handed back by the worker: the next one is copied into its
    // memory, so that taking it on the window's thread touches no fresh pages.
    std::optional<AutosaveSnapshot> spare_;
    bool busy_ = false, stop_ = false;
    std::optional<AutosaveWrite> last_;
    unsigned writesDone_ = 0;
    std::thread worker_;
};
