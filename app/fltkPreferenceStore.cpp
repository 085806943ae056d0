/*
 * Wraps the toolkit's preferences file as a key-value store, either the user's own file or one in
 * a folder the caller names. Each constructor measures the file before opening it; only a missing
 * or small enough file gets an Fl_Preferences object. Without that object, get finds nothing and
 * set and flush do nothing, and fileRead reports why.
 */
#include "fltkPreferenceStore.h"

#include <FL/Fl_Preferences.H>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char* const VENDOR = "korvel";
const char* const APPLICATION = "korvel";

// Where the toolkit keeps the user's file.
std::string userFile() {
    const char* home = std::getenv("HOME");
    // The path is built by hand only to measure the file first; the toolkit itself is given just
    // VENDOR and APPLICATION and finds the same file on its own.
    return std::string(home ? home : "") + "/.fltk/" + VENDOR + "/" + APPLICATION + ".prefs";
}

}  // namespace

FltkPreferenceStore::FltkPreferenceStore() {
    if (fileIsReadable(userFile()))
        file_ = std::make_unique<Fl_Preferences>(Fl_Preferences::USER, VENDOR, APPLICATION);
}

FltkPreferenceStore::FltkPreferenceStore(const std::string& folder) {
    if (fileIsReadable(folder + "/" + APPLICATION + ".prefs"))
        file_ = std::make_unique<Fl_Preferences>(folder.c_str(), VENDOR, APPLICATION);
}

FltkPreferenceStore::~FltkPreferenceStore() = default;

bool FltkPreferenceStore::fileIsReadable(const std::string& path) {
    std::error_code error;
    // A missing path, or one whose status cannot be read, counts as readable, so a first run still
    // gets a store to write to.
    if (!fs::is_regular_file(path, error)) return true;  // missing: the defaults
    const std::uintmax_t size = fs::file_size(path, error);
    // A size that cannot be read is let through too; only a known size above MAX_FILE_BYTES turns
    // the file away.
    if (error || size <= MAX_FILE_BYTES) return true;
    read_ = Result::failure("ignoring the preferences file " + path + ": it is " +
                            std::to_string(size) + " bytes, far more than korvel writes (at most " +
                            std::to_string(MAX_FILE_BYTES) +
                            "). Settings made now last for this run only.");
    return false;
}

std::optional<std::string> FltkPreferenceStore::get(const std::string& key) const {
    if (!file_ || !file_->entryExists(key.c_str())) return std::nullopt;
    char* text = nullptr;
    // Reading does not change the file; the toolkit's accessor is not marked so.
    if (!file_->get(key.c_str(), text, "") || !text) {
        // The toolkit hands back an allocated copy, freed on both paths; freeing a null pointer
        // does nothing.
        std::free(text);
        return std::nullopt;
    }
    std::string value = text;
    std::free(text);
    return value;
}

void FltkPreferenceStore::set(const std::string& key, const std::string& value) {
    if (file_) file_->set(key.c_str(), value.c_str());
}

void FltkPreferenceStore::flush() {
    if (file_) file_->flush();
}
