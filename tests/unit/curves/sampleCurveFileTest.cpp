/*
 * Checks loadSampleCurveFile, which reads x y pairs into the shared list from sampleCurvePoints().
 * It stops at the first incomplete pair or non-number. The list is replaced even when nothing is
 * read. A file that cannot be opened prints a message, returns -1 and leaves the list unchanged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "sampleCurveFile.h"

namespace {

std::string writeTemp(const char* name, const char* text) {
    const std::string path = testing::TempDir() + name;
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(SampleCurveFile, ReadsPairsUntilTheFirstFailure) {
    struct Case {
        const char* text;
        std::vector<CurvePoint> expected;
    };
    const Case cases[] = {
        {"0 1\n2.5 -3\n", {{0, 1}, {2.5f, -3}}},
        {"0 1 2.5", {{0, 1}}},         // incomplete last pair
        {"1 2\n3 x 5 6\n", {{1, 2}}},  // stops at a token that is not a number
        {"", {}},
    };
    for (const Case& c : cases) {
        // Seeded with a point no file holds, so any leftover from an earlier load would show.
        sampleCurvePoints() = {{9, 9}};
        const std::string path = writeTemp("sample.apts", c.text);
        EXPECT_EQ(loadSampleCurveFile(path.c_str()), 0) << c.text;
        EXPECT_EQ(sampleCurvePoints(), c.expected) << c.text;
    }
}

TEST(SampleCurveFile, AMissingFileSaysSoOnStandardOutput) {
    sampleCurvePoints() = {{9, 9}};
    testing::internal::CaptureStdout();
    const int result = loadSampleCurveFile("no/such/dir/sample1_curve.apts");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot open curve file.\n");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(sampleCurvePoints(), std::vector<CurvePoint>({{9, 9}}));
}

TEST(SampleCurveFile, TheShippedFileLoadsFromTheProgramFolder) {
    const std::string path = std::string(KORVEL_BIN_DIR) + "/curves/sample1_curve.apts";
    ASSERT_EQ(loadSampleCurveFile(path.c_str()), 0);
    EXPECT_FALSE(sampleCurvePoints().empty());
}
