// The preferences file, "korvel.prefs" in the user's configuration folder
// (~/.fltk/korvel/korvel.prefs), or in a folder of the caller's choosing (tests use a temporary
// one).
//
// The format is the one the toolkit's preferences have always written, so every earlier file
// reads the same and an earlier korvel reads ours: comment lines beginning with ';', a group
// line "[.]" (the only group korvel uses; others are kept as they are), then one "key:value"
// line per entry. A value escapes '\', new lines and bytes outside printable ASCII ("\\", "\n",
// "\r", "\ooo" in octal); a long one goes on after its first 60 characters on lines beginning
// with '+', 80 characters each. Reading takes a line whole, however long, and finds an entry in
// constant time, so a file at its bound is read in milliseconds; writing goes through a
// temporary file renamed into place, so a failed write never costs the previous file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "preferences.h"
#include "result.h"

class PreferenceFile : public PreferenceStore {
  public:
    // Korvel writes a few dozen lines; a file much larger is not its own.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 256 * 1024;

    // The user's file.
    PreferenceFile();
    // "korvel.prefs" in `folder`, which is made when the file is first written.
    explicit PreferenceFile(const std::string& folder);

    // Whether the file was read; a failure when it is larger than MAX_FILE_BYTES. Such a file is
    // neither read nor written; the values last for this run only.
    const Result& fileRead() const { return read_; }

    std::optional<std::string> get(const std::string& key) const override;
    void set(const std::string& key, const std::string& value) override;
    // Writes the file when a value changed since it was read or last written.
    void flush() override;

    // ---- The format, for tests
    static std::string encodeValue(const std::string& value);
    static std::string decodeValue(const std::string& text);

  private:
    struct Group {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;  // decoded values
        std::unordered_map<std::string, std::size_t> index;
        void put(const std::string& key, std::string value);
    };
    void read();
    std::string text() const;

    std::string path_;
    Result read_;
    std::vector<Group> groups_;  // the first is korvel's, "."
    bool changed_ = false;
};
