#include "fltkPreferenceStore.h"

#include <FL/Fl_Preferences.H>

#include <cstdlib>

namespace {

const char* const VENDOR = "korvel";
const char* const APPLICATION = "korvel";

}  // namespace

FltkPreferenceStore::FltkPreferenceStore()
    : file_(std::make_unique<Fl_Preferences>(Fl_Preferences::USER, VENDOR, APPLICATION)) {}

FltkPreferenceStore::FltkPreferenceStore(const std::string& folder)
    : file_(std::make_unique<Fl_Preferences>(folder.c_str(), VENDOR, APPLICATION)) {}

FltkPreferenceStore::~FltkPreferenceStore() = default;

std::optional<std::string> FltkPreferenceStore::get(const std::string& key) const {
    if (!file_->entryExists(key.c_str())) return std::nullopt;
    char* text = nullptr;
    // Reading does not change the file; the toolkit's accessor is not marked so.
    if (!file_->get(key.c_str(), text, "") || !text) {
        std::free(text);
        return std::nullopt;
    }
    std::string value = text;
    std::free(text);
    return value;
}

void FltkPreferenceStore::set(const std::string& key, const std::string& value) {
    file_->set(key.c_str(), value.c_str());
}

void FltkPreferenceStore::flush() {
    file_->flush();
}
