// The preferences file, through the toolkit's preferences: "korvel.prefs" in the user's
// configuration folder, or in a folder of the caller's choosing (tests use a temporary one).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "preferences.h"

class Fl_Preferences;

class FltkPreferenceStore : public PreferenceStore {
  public:
    // The user's file (~/.fltk/korvel/korvel.prefs).
    FltkPreferenceStore();
    // "korvel.prefs" in `folder`, which is made when the file is first written.
    explicit FltkPreferenceStore(const std::string& folder);
    ~FltkPreferenceStore() override;

    std::optional<std::string> get(const std::string& key) const override;
    void set(const std::string& key, const std::string& value) override;
    void flush() override;

  private:
    std::unique_ptr<Fl_Preferences> file_;
};
