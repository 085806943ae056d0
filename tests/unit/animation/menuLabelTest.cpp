// Long file names shortened for menus: where they start and the file's own name stay.
#include <gtest/gtest.h>

#include "menuLabel.h"

namespace {

// Counts UTF-8 characters rather than bytes: a byte is skipped only when its top two bits are 10,
// which marks a continuation byte, so a two-byte accented letter counts once.
size_t characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xc0) != 0x80;
    return n;
}

}  // namespace

// Each case gives a path, a limit in characters and the exact text expected; the ellipsis stands
// where folders or file-name letters were dropped, and the first folder, the last folders that fit
// and the file's own name stay in that order of priority.
TEST(ShortenPath, KeepsTheStartAndTheEndOfALongName) {
    struct Case {
        const char* name;
        std::string path;
        size_t limit;
        std::string expected;
    };
    const std::string deep = "/home/ann/projects/robot/scenes/2026/walk cycles/final/shot.ani";
    const Case cases[] = {
        {"short enough", "/home/ann/shot.ani", 40, "/home/ann/shot.ani"},
        {"exactly the limit", "/home/ann/shot.ani", 18, "/home/ann/shot.ani"},
        {"as many last folders as fit", deep, 40, "/home/\u2026/2026/walk cycles/final/shot.ani"},
        {"only the file name fits", deep, 20, "/home/\u2026/shot.ani"},
        {"no room for the first folder", deep, 12, "\u2026/shot.ani"},
        {"a file name too long by itself", "/home/" + std::string(50, 'a') + "b.ani", 20,
         "/home/aaaaaa\u2026aab.ani"},
        {"a long file name deeper down", "/home/ann/" + std::string(50, 'a') + "b.ani", 20,
         "/home/\u2026/aaaaa\u2026ab.ani"},
        {"a relative name", "scenes/2026/walk cycles/final/shot.ani", 25,
         "scenes/\u2026/final/shot.ani"},
        // Characters, not bytes: a name of accented letters is cut between them.
        {"UTF-8", "/h\u00e9/" + std::string(30, 'x') + "/\u00e9\u00e9\u00e9.ani", 15,
         "/h\u00e9/\u2026/\u00e9\u00e9\u00e9.ani"},
    };
    // Each result is also checked against the limit, counted in characters by the helper above, so
    // a multi-byte name cannot pass by being short in bytes.
    for (const Case& c : cases) {
        const std::string shortened = shortenPath(c.path, c.limit);
        EXPECT_EQ(shortened, c.expected) << c.name;
        EXPECT_LE(characters(shortened), c.limit) << c.name;
    }
    // 100,000 characters come down to the file name.
    EXPECT_EQ(shortenPath("/" + std::string(100000, 'x') + "/far.ani", 60), "\u2026/far.ani");
}

// Every ampersand is doubled, including ones already paired, so "&&" comes out as four.
TEST(MenuText, DoublesAmpersands) {
    EXPECT_EQ(menuText("/a&b/&&.ani"), "/a&&b/&&&&.ani");
    EXPECT_EQ(menuText("plain"), "plain");
}
