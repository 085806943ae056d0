/*
 * Keeps the application's settings in one process-wide Preferences object, read from and written
 * through a PreferenceStore. load resets every setting to its default, then takes a stored value
 * only when it parses and lies within its bounds. Each setter checks its input, updates the field
 * and calls save, which sets every key and then flushes the store. Helpers check whether a window
 * placement is usable and on some screen, and map file chooser titles to the folder kind they
 * share.
 */
#include "preferences.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Bounds window coordinates and sizes, and also any integer parseInt accepts.
constexpr int MAX_COORDINATE = 16384;

// Saving and loading scripts share the "scripts" kind, so both choosers open in the same
// remembered folder.
const char* const CHOOSER_KINDS[][2] = {
    {"Save Animation Script", "scripts"}, {"Load Animation Script", "scripts"},
    {"Save Screenshot", "images"},        {"Save Movie As", "movies"},
    {"Save Raytracer File", "raytracer"},
};
const char* const FOLDER_KINDS[] = {"scripts", "images", "movies", "raytracer"};

std::optional<int> parseInt(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text->c_str(), &end, 10);
    // *end rejects trailing text such as "12px", and errno rejects overflow. strtol skips leading
    // spaces, so " 12" is accepted.
    if (*end || errno || v < -MAX_COORDINATE || v > MAX_COORDINATE) return std::nullopt;
    return static_cast<int>(v);
}

bool parseFlag(const std::optional<std::string>& text, bool fallback) {
    // Only exactly "1" or "0" counts; a missing or other value gives the fallback.
    if (text == std::string("1")) return true;
    if (text == std::string("0")) return false;
    return fallback;
}

std::string absoluteName(const std::string& name) {
    std::error_code error;
    const fs::path full = fs::absolute(name, error);
    // On error the name is kept as given; lexically_normal drops "." and ".." segments.
    return error ? name : full.lexically_normal().string();
}

}  // namespace

bool isUsablePlacement(const WindowPlacement& p) {
    return p.w >= MIN_WINDOW_WIDTH && p.h >= MIN_WINDOW_HEIGHT && p.w <= MAX_COORDINATE &&
           p.h <= MAX_COORDINATE && std::abs(p.x) <= MAX_COORDINATE &&
           std::abs(p.y) <= MAX_COORDINATE;
}

bool isOnSomeScreen(const WindowPlacement& p, const std::vector<ScreenArea>& screens) {
    // The strip along the top that one grabs to move a window.
    constexpr int STRIP = 25, MIN_SEEN = 100;
    for (const ScreenArea& s : screens) {
        if (p.y < s.y || p.y + STRIP > s.y + s.h) continue;
        const int seen = std::min(p.x + p.w, s.x + s.w) - std::max(p.x, s.x);
        // A window at x=-500 and 600 wide on a screen from 0 to 1920 shows 100 pixels, which is
        // enough. A window narrower than 100 must be fully seen.
        if (seen >= std::min(MIN_SEEN, p.w)) return true;
    }
    return false;
}

std::string chooserKind(const std::string& title) {
    for (const auto& kind : CHOOSER_KINDS)
        if (title == kind[0]) return kind[1];
    // An unknown title is its own kind, so such a chooser gets a folder of its own.
    return title;
}

Preferences& Preferences::instance() {
    static Preferences preferences;
    return preferences;
}

void Preferences::load(PreferenceStore* store) {
    *this = Preferences();
    store_ = store;
    if (!store) return;
    const PreferenceStore& s = *store;

    const auto x = parseInt(s.get("windowX")), y = parseInt(s.get("windowY"));
    const auto w = parseInt(s.get("windowWidth")), h = parseInt(s.get("windowHeight"));
    // All four values must parse, or the placement stays unset.
    if (x && y && w && h && isUsablePlacement({*x, *y, *w, *h})) window_ = {*x, *y, *w, *h};

    snapToFrames_ = parseFlag(s.get("snapToFrames"), DEFAULT_SNAP_TO_FRAMES);
    autoKey_ = parseFlag(s.get("autoKey"), DEFAULT_AUTO_KEY);
    const auto interval = parseInt(s.get("autosaveInterval"));
    if (interval && *interval >= 0 && *interval <= MAX_AUTOSAVE_INTERVAL)
        autosaveInterval_ = *interval;
    const auto crf = parseInt(s.get("videoQuality"));
    if (crf && *crf >= MIN_VIDEO_CRF && *crf <= MAX_VIDEO_CRF) videoQuality_ = *crf;
    const auto ghosts = parseInt(s.get("ghostsEachSide"));
    if (ghosts && *ghosts >= MIN_GHOSTS && *ghosts <= MAX_GHOSTS) ghostsEachSide_ = *ghosts;

    for (std::size_t i = 1; i <= RECENT_SCRIPTS; ++i) {
        const auto name = s.get("recentScript" + std::to_string(i));
        // Empty, overlong and repeated names are skipped, and the stored order is kept.
        if (!name || name->empty() || name->size() > MAX_RECENT_NAME) continue;
        if (std::find(recentScripts_.begin(), recentScripts_.end(), *name) == recentScripts_.end())
            recentScripts_.push_back(*name);
    }
    for (const char* kind : FOLDER_KINDS) {
        const auto folder = s.get(std::string("folder.") + kind);
        if (folder && !folder->empty()) folders_[kind] = *folder;
    }
}

void Preferences::save() {
    if (!store_) return;
    PreferenceStore& s = *store_;
    if (window_) {
        s.set("windowX", std::to_string(window_->x));
        s.set("windowY", std::to_string(window_->y));
        s.set("windowWidth", std::to_string(window_->w));
        s.set("windowHeight", std::to_string(window_->h));
    }
    s.set("snapToFrames", snapToFrames_ ? "1" : "0");
    s.set("autoKey", autoKey_ ? "1" : "0");
    s.set("autosaveInterval", std::to_string(autosaveInterval_));
    s.set("videoQuality", std::to_string(videoQuality_));
    s.set("ghostsEachSide", std::to_string(ghostsEachSide_));
    for (std::size_t i = 0; i < RECENT_SCRIPTS; ++i)
        s.set("recentScript" + std::to_string(i + 1),
              i < recentScripts_.size() ? recentScripts_[i] : std::string());
    for (const auto& [kind, folder] : folders_) s.set("folder." + kind, folder);
    // With PreferenceFile, set ignores equal values, so this flush writes only when a setting
    // really changed.
    s.flush();
}

void Preferences::setWindow(const WindowPlacement& placement) {
    // An unusable placement is ignored and nothing is saved.
    if (!isUsablePlacement(placement)) return;
    window_ = placement;
    save();
}

void Preferences::setSnapToFrames(bool on) {
    snapToFrames_ = on;
    save();
}

void Preferences::setAutoKey(bool on) {
    autoKey_ = on;
    save();
}

void Preferences::setVideoQuality(int crf) {
    if (crf < MIN_VIDEO_CRF || crf > MAX_VIDEO_CRF) return;
    videoQuality_ = crf;
    save();
}

void Preferences::setGhostsEachSide(int count) {
    if (count < MIN_GHOSTS || count > MAX_GHOSTS) return;
    ghostsEachSide_ = count;
    save();
}

void Preferences::addRecentScript(const std::string& fileName) {
    if (fileName.empty()) return;
    // Made absolute and normalized, so one file reached through different relative names keeps a
    // single entry.
    const std::string name = absoluteName(fileName);
    if (name.size() > MAX_RECENT_NAME) return;
    recentScripts_.erase(std::remove(recentScripts_.begin(), recentScripts_.end(), name),
                         recentScripts_.end());
    recentScripts_.insert(recentScripts_.begin(), name);
    // The newest name is at the front, so trimming drops the oldest.
    if (recentScripts_.size() > RECENT_SCRIPTS) recentScripts_.resize(RECENT_SCRIPTS);
    save();
}

void Preferences::removeRecentScript(const std::string& fileName) {
    const auto before = recentScripts_.size();
    // Compares the name exactly as given, without making it absolute first.
    recentScripts_.erase(std::remove(recentScripts_.begin(), recentScripts_.end(), fileName),
                         recentScripts_.end());
    if (recentScripts_.size() != before) save();
}

std::string Preferences::chooserFolder(const std::string& title) const {
    const auto found = folders_.find(chooserKind(title));
    return found == folders_.end() ? std::string() : found->second;
}

void Preferences::rememberChooserFolder(const std::string& title, const std::string& fileName) {
    const fs::path folder = fs::path(absoluteName(fileName)).parent_path();
    // A name whose absolute form has no parent leaves the remembered folder unchanged.
    if (folder.empty()) return;
    folders_[chooserKind(title)] = folder.string();
    save();
}
