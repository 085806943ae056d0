// What Korvel keeps between runs: the window's place and size, the last folder of each file
// chooser, the five recently used scripts, the "Snap to Frames" and "Auto Key" toggles, the
// quality last asked for a video and the autosave interval.
// Plain logic over a store of named texts; the program's store is a small file in the user's
// configuration folder (preferenceFile.h), and nothing is kept until one is given.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "videoWriter.h"

// ---- Where the values are kept

class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;
    // No value when the entry is missing or cannot be read.
    virtual std::optional<std::string> get(const std::string& key) const = 0;
    virtual void set(const std::string& key, const std::string& value) = 0;
    // Writes what was set; failures are silent (the values then last for this run only).
    virtual void flush() {}
};

// ---- The values

struct WindowPlacement {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowPlacement& o) const {
        return x == o.x && y == o.y && w == o.w && h == o.h;
    }
};

// The main window's smallest size: below it the model view and the curve editor have no room.
constexpr int MIN_WINDOW_WIDTH = 350;
constexpr int MIN_WINDOW_HEIGHT = 400;

// A placement the window can take: at least its smallest size, at most 16384, positions within
// +-16384.
bool isUsablePlacement(const WindowPlacement& p);

// A screen's area on the desktop.
struct ScreenArea {
    int x = 0, y = 0, w = 0, h = 0;
};

// Whether a window placed there can be seen and moved: its top edge (the title bar and the menu
// bar) lies on one of the screens for at least 100 pixels, or its whole width.
bool isOnSomeScreen(const WindowPlacement& p, const std::vector<ScreenArea>& screens);

// The folder a file chooser remembers, by what it is for: the script choosers share one, and so
// on; a title of no known chooser is its own kind.
std::string chooserKind(const std::string& title);

class Preferences {
  public:
    static constexpr std::size_t RECENT_SCRIPTS = 5;
    // The longest name the system opens (PATH_MAX, with its end): a longer recent script could
    // not be opened, and is dropped rather than kept cut short.
    static constexpr std::size_t MAX_RECENT_NAME = 4095;
    static constexpr bool DEFAULT_SNAP_TO_FRAMES = true;
    static constexpr bool DEFAULT_AUTO_KEY = false;
    // Seconds between autosaves of unsaved changes; 0 turns autosave off.
    static constexpr int DEFAULT_AUTOSAVE_INTERVAL = 30;
    static constexpr int MAX_AUTOSAVE_INTERVAL = 60 * 60;
    // View > "Ghosts": how many keyed poses are drawn on each side of the current frame.
    static constexpr int DEFAULT_GHOSTS = 2;
    static constexpr int MIN_GHOSTS = 1;
    static constexpr int MAX_GHOSTS = 5;

    // The program's preferences.
    static Preferences& instance();

    // Takes every value from the store, the default for anything missing or not usable, and
    // keeps the store for saving. Null forgets the store: the defaults, kept nowhere.
    void load(PreferenceStore* store);
    // Writes every value to the store, if there is one. Each setter below saves.
    void save();

    std::optional<WindowPlacement> window() const { return window_; }
    void setWindow(const WindowPlacement& placement);

    bool snapToFrames() const { return snapToFrames_; }
    void setSnapToFrames(bool on);
    bool autoKey() const { return autoKey_; }
    void setAutoKey(bool on);
    // The video's constant rate factor (0 to 51; others are ignored).
    int videoQuality() const { return videoQuality_; }
    void setVideoQuality(int crf);

    int autosaveInterval() const { return autosaveInterval_; }
    // Ghosts on each side (MIN_GHOSTS to MAX_GHOSTS; others are ignored).
    int ghostsEachSide() const { return ghostsEachSide_; }
    void setGhostsEachSide(int count);

    // Most recent first, absolute names of at most MAX_RECENT_NAME bytes, each once, at most
    // RECENT_SCRIPTS.
    const std::vector<std::string>& recentScripts() const { return recentScripts_; }
    void addRecentScript(const std::string& fileName);
    void removeRecentScript(const std::string& fileName);

    // The folder the chooser with this title last chose in ("" when none).
    std::string chooserFolder(const std::string& title) const;
    // Remembers the folder of a file chosen with the chooser of this title.
    void rememberChooserFolder(const std::string& title, const std::string& fileName);

  private:
    PreferenceStore* store_ = nullptr;
    std::optional<WindowPlacement> window_;
    bool snapToFrames_ = DEFAULT_SNAP_TO_FRAMES;
    bool autoKey_ = DEFAULT_AUTO_KEY;
    int autosaveInterval_ = DEFAULT_AUTOSAVE_INTERVAL;
    int videoQuality_ = DEFAULT_VIDEO_CRF;
    int ghostsEachSide_ = DEFAULT_GHOSTS;
    std::vector<std::string> recentScripts_;
    std::map<std::string, std::string> folders_;
};
