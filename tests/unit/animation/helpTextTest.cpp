// The help tables and the about text.
#include <gtest/gtest.h>

#include <set>

#include "helpText.h"

TEST(HelpText, ShortcutNamesCompareWhateverTheirOrderAndCase) {
    // Each pair names the same shortcut written differently: modifier order, letter case and
    // spaces around "+" do not matter, and "Ctrl++" keeps "+" as its key.
    const std::pair<const char*, const char*> same[] = {
        {"Shift+Ctrl+S", "Ctrl+Shift+S"}, {"ctrl+a", "Ctrl+A"}, {"space", "Space"},
        {"Shift+Left", "shift+left"},     {"Ctrl++", "ctrl++"}, {"Shift + wheel", "shift+Wheel"},
    };
    for (const auto& [a, b] : same) EXPECT_EQ(normalizedShortcut(a), normalizedShortcut(b)) << a;
    EXPECT_NE(normalizedShortcut("Ctrl+S"), normalizedShortcut("Ctrl+Shift+S"));
    EXPECT_NE(normalizedShortcut("Left"), normalizedShortcut("Shift+Left"));
    // The normalized form is lower case, with modifiers in a fixed order that puts ctrl before
    // shift.
    EXPECT_EQ(normalizedShortcut("Shift+Ctrl+S"), "ctrl+shift+s");
}

TEST(HelpText, EverySectionHasRowsAndEveryKeyIsListedOnce) {
    std::set<std::string> keys;
    ASSERT_EQ(helpSections().size(), 6u);
    for (const HelpSection& section : helpSections()) {
        EXPECT_FALSE(section.rows.empty()) << section.title;
        for (const HelpRow& row : section.rows) {
            EXPECT_STRNE(row.does, "") << row.keys;
            // Keys are prefixed with the section title, so a key must be unique within a section
            // but may recur in another.
            for (const std::string& key : helpKeys(row))
                EXPECT_TRUE(
                    keys.insert(std::string(section.title) + ":" + normalizedShortcut(key)).second)
                    << key << " twice in " << section.title;
        }
    }
    // A row's keys field can list several shortcuts separated by ", ".
    const HelpRow row{"Shift+Left, Shift+Right", ""};
    EXPECT_EQ(helpKeys(row), (std::vector<std::string>{"Shift+Left", "Shift+Right"}));
}

TEST(HelpText, AboutNamesTheVersionAndEveryLibrary) {
    const std::string text = aboutText("1.2.3", {{"FLTK", "1.3.8"}, {"zlib", "1.2.13"}});
    // rfind at position 0 checks that the text starts with the name and version line.
    EXPECT_EQ(text.rfind("Korvel 1.2.3\n", 0), 0u);
    // Each library is listed on a line of its own, indented by four spaces.
    EXPECT_NE(text.find("    FLTK 1.3.8\n"), std::string::npos);
    EXPECT_NE(text.find("    zlib 1.2.13"), std::string::npos);
    const auto libraries = imageLibraryVersions();
    // Three image libraries are reported, each with a non-empty version.
    ASSERT_EQ(libraries.size(), 3u);
    for (const auto& [name, version] : libraries) EXPECT_FALSE(version.empty()) << name;
}
