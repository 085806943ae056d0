// The preferences file, through the toolkit's preferences: "korvel.prefs" in the user's
// configuration folder, or in a folder of the caller's choosing (tests use a temporary one).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "preferences.h"
#include "result.h"

class Fl_Preferences;

class FltkPreferenceStore : public PreferenceStore {
  public:
    // Korvel writes a few dozen lines; a file much larger is not its own, and the toolkit takes
    // seconds to minutes to read one.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 256 * 1024;

    // The user's file (~/.fltk/korvel/korvel.prefs).
    FltkPreferenceStore();
    // "korvel.prefs" in `folder`, which is made when the file is first written.
    explicit FltkPreferenceStore(const std::string& folder);
    ~FltkPreferenceStore() override;

    // Whether the file was read; a failure when it is larger than MAX_FILE_BYTES. Such a file is
    // neither read nor written; the values last for this run only.
    const Result& fileRead() const { return read_; }

    std::optional<std::string> get(const std::string& key) const override;
    void set(const std::string& key, const std::string& value) override;
    void flush() override;

  private:
    // Sets read_ to a failure when the file at `path` is too large to read.
    bool fileIsReadable(const std::string& path);

    std::unique_ptr<Fl_Preferences> file_;
    Result read_;
};
