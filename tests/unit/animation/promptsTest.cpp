/*
 * Tests the pure helpers behind the save and settings prompts: checkSaveExtension decides from the
 * chooser's selected filter entry whether a typed name is used as typed, gets that entry's
 * extension added, or needs a question because it ends in another extension. replaceExtension
 * rewrites that ending, the parsers bound each typed answer, and chooserFilter trims filter labels
 * for display.
 */
#include <gtest/gtest.h>

#include <string>

#include "prompts.h"

// One row: the typed name, the chosen filter entry, the tab-separated extensions, and the outcome;
// result is checked only when ask is false, current only when ask is true.
struct ExtensionCase {
    const char* name;
    int entry;
    const char* extensions;
    bool ask;
    const char* result;   // name used when not asking
    const char* current;  // the name's own extension when asking
};

class SaveExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(SaveExtension, FollowsTheSelectedEntry) {
    const ExtensionCase& c = GetParam();
    ExtensionCheck check = checkSaveExtension(c.name, c.entry, c.extensions);
    EXPECT_EQ(check.ask, c.ask);
    if (c.ask)
        EXPECT_EQ(check.current, c.current);
    else
        EXPECT_EQ(check.name, c.result);
}

// Traced: "shot" with entry 1 of "png\tjpg" gets "jpg", giving "shot.jpg"; in "my.dir/shot" the
// dot before the last slash or backslash is no extension, so ".png" is added.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveExtension,
    ::testing::Values(ExtensionCase{"shot.png", 0, "png\tjpg", false, "shot.png", ""},
                      ExtensionCase{"shot.jpg", 1, "png\tjpg", false, "shot.jpg", ""},
                      ExtensionCase{"shot.jpg", 0, "png\tjpg", true, "", "jpg"},
                      ExtensionCase{"shot.PNG", 0, "png\tjpg", true, "", "PNG"},  // case matters
                      ExtensionCase{"shot", 1, "png\tjpg", false, "shot.jpg", ""},
                      ExtensionCase{"my.dir/shot", 0, "png\tjpg", false, "my.dir/shot.png", ""},
                      ExtensionCase{"my.dir\\shot", 0, "png\tjpg", false, "my.dir\\shot.png", ""},
                      ExtensionCase{"anim", 0, "ani", false, "anim.ani", ""},
                      // More entries than extensions: the name is taken as it is.
                      ExtensionCase{"shot.gif", 2, "png\tjpg", false, "shot.gif", ""}));

// Only the text after the last dot changes, so "shot.tar.gz" keeps ".tar".
TEST(SaveExtension, FixReplacesEverythingAfterTheLastDot) {
    EXPECT_EQ(replaceExtension("a.b/shot.jpg", "png"), "a.b/shot.png");
    EXPECT_EQ(replaceExtension("shot.tar.gz", "ani"), "shot.tar.ani");
}

TEST(SettingsPrompts, BoundsOfEachAnswer) {
    EXPECT_FALSE(parseFramesPerSecond("0"));
    EXPECT_FALSE(parseFramesPerSecond("fast"));  // no number gives 0
    EXPECT_EQ(parseFramesPerSecond("1"), 1);
    EXPECT_EQ(parseFramesPerSecond("50"), 50);
    EXPECT_FALSE(parseFramesPerSecond("51"));

    EXPECT_FALSE(parseMovieLength("0.5"));
    EXPECT_FALSE(parseMovieLength("601"));
    EXPECT_FALSE(parseMovieLength("nan"));
    EXPECT_FLOAT_EQ(*parseMovieLength("1"), 1.0f);
    EXPECT_FLOAT_EQ(*parseMovieLength("600"), 600.0f);
    EXPECT_FLOAT_EQ(*parseMovieLength("12.5"), 12.5f);

    EXPECT_FALSE(parseMovieWidth("299"));
    EXPECT_FALSE(parseMovieWidth("2501"));
    EXPECT_EQ(parseMovieWidth("300"), 300);
    EXPECT_FALSE(parseMovieHeight("199"));
    EXPECT_EQ(parseMovieHeight("2500"), 2500);

    EXPECT_EQ(movieLengthDefault(20.7f), "20");
    EXPECT_EQ(movieLengthDefault(20.0f), "20");
}

// A label loses " (*.png)" only when it ends in the pattern after its own tab, and only if text
// precedes it.
TEST(ChooserFilter, NamesEndingInTheirOwnPatternLoseItOnce) {
    const struct {
        const char* filter;
        const char* shown;
    } cases[] = {
        {"PNG Image File (*.png)\t*.png\nJPEG Image File (*.jpg)\t*.jpg",
         "PNG Image File \t*.png\nJPEG Image File \t*.jpg"},
        {"Animation Scripts (*.ani)\t*.ani", "Animation Scripts \t*.ani"},
        {"RAY File (*.ray)\t*.ray", "RAY File \t*.ray"},
        // Other endings, entries without a pattern and a name that is only the pattern stay.
        {"Pictures (images)\t*.png", "Pictures (images)\t*.png"},
        {"Scripts (*.txt)\t*.ani", "Scripts (*.txt)\t*.ani"},
        {"All files", "All files"},
        {" (*.x)\t*.x", " (*.x)\t*.x"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(chooserFilter(c.filter), c.shown) << c.filter;
}
