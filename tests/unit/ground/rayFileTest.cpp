// The ".ray" text blocks and the scene file's life cycle (no OpenGL needed).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "drawState.h"
#include "outputFile.h"

namespace {

// Reads the whole file in binary mode so line ends compare exactly; a file that cannot be opened
// gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh file name in the system's temporary folder, removed afterwards.
class TempFile {
  public:
    TempFile() {
        // mkstemp replaces the six X's with a unique suffix and creates the file, so the name is
        // taken before any case uses it.
        char name[] = "/tmp/korvelRayXXXXXX";
        int fd = mkstemp(name);
        // Only the name is needed, so the descriptor is closed at once.
        if (fd >= 0) close(fd);
        path = name;
    }
    // Removes whatever the case left at the path.
    ~TempFile() { std::remove(path.c_str()); }
    std::string path;
};

}  // namespace

TEST(RayText, BlocksHaveTheExactFormats) {
    // The header line is followed by a blank line before the first block.
    EXPECT_EQ(rayHeaderText(), "JWQ-raytracer 1.0\n\n");
    // Numbers are written with six decimals, so 550/350 becomes 1.571429.
    EXPECT_EQ(rayCameraText(0, 10, 17.3205, 0, 0, 0, 550.0 / 350.0, 40),
              "camera {\n\tposition = (0.000000, 10.000000, 17.320500);\n"
              "\tlook_at = (0.000000, 0.000000, 0.000000);\n\taspectratio = 1.571429\n"
              "\tfov = 40.000000; }\n\n");
    EXPECT_EQ(rayConeText(0.25, 0.4, 0),
              "cone { height=0.250000; bottom_radius=0.400000; top_radius=0.000000; capped = "
              "true; \n");
    const float diffuse[4] = {0.25f, 0.5f, 0.75f, 1};
    const float ambient[4] = {0.1f, 0.2f, 0.3f, 1};
    const float specular[4] = {1, 1, 1, 1};
    EXPECT_EQ(rayMaterialText(diffuse, ambient, specular, 5.5f),
              "material={\n\tdiffuse = (0.250000, 0.500000, 0.750000);\n"
              "\tambient = (0.100000, 0.200000, 0.300000);\n"
              "\tspecular = (1.000000, 1.000000, 1.000000);\n\tshininess = 5.500000; }\n");
    EXPECT_EQ(rayCloserText(), "})\n\n");
}

TEST(RayText, TransformListsTheColumnMajorMatrixRowByRow) {
    // OpenGL's array for a translation by (1, 2, 3) with a distinct value in every slot.
    double gl[16];
    for (int i = 0; i < 16; ++i) gl[i] = i;
    // Since gl[i] = i and the array is column-major (index = column*4 + row), row 0 reads 0, 4, 8,
    // 12. The translation in elements 12 to 14 ends rows 0 to 2.
    EXPECT_EQ(rayTransformText(gl),
              "transform(\n\t(0.000000, 4.000000, 8.000000, 12.000000),\n"
              "\t(1.000000, 5.000000, 9.000000, 13.000000),\n"
              "\t(2.000000, 6.000000, 10.000000, 14.000000),\n"
              "\t(3.000000, 7.000000, 11.000000, 15.000000),\n");
}

TEST(RayText, NumbersThatAreNotFiniteAreFoundInBlocks) {
    const double inf = HUGE_VAL, nan = std::nan("");
    // Infinity and NaN are found whatever their sign and whichever block holds them.
    EXPECT_TRUE(holdsNonFiniteNumber(rayConeText(inf, 1, 1)));
    EXPECT_TRUE(holdsNonFiniteNumber(rayConeText(1, -inf, 1)));
    EXPECT_TRUE(holdsNonFiniteNumber(rayCameraText(0, nan, 0, 0, 0, 0, 1, 40)));
    EXPECT_TRUE(holdsNonFiniteNumber(rayCameraText(0, 0, 0, 0, 0, 0, 1, -nan)));
    // Every word of the blocks themselves, and huge finite numbers, are not.
    double gl[16];
    // Values up to 1.5e301 are still finite, and the blocks' own words must not be taken for a
    // number that is not finite.
    for (int i = 0; i < 16; ++i) gl[i] = i * 1e300;
    const float colour[4] = {1, 1, 1, 1};
    for (const std::string& text : {rayHeaderText(), rayCameraText(1e38, 0, 0, 0, 0, 0, 1, 40),
                                    rayTransformText(gl), rayConeText(3.4e38, 0, 0),
                                    rayMaterialText(colour, colour, colour, 5.5f), rayCloserText()})
        EXPECT_FALSE(holdsNonFiniteNumber(text)) << text;
}

TEST(RayText, HugeNumbersAreWrittenInFull) {
    std::string cone = rayConeText(1e30, 0, 0);
    // Fixed notation writes 1e30 as every digit of the nearest double, with no exponent.
    EXPECT_EQ(cone.rfind("cone { height=1000000000000000019884624838656.000000;", 0), 0u) << cone;
}

// The file says nothing on the terminal: what a ray file holds is in the manual and the help.
TEST(RayFile, OpenWritesTheHeaderQuietlyAndCloseReportsSuccess) {
    TempFile file;
    DrawState* state = DrawState::instance();
    testing::internal::CaptureStderr();
    // Opening writes nothing to stderr.
    ASSERT_TRUE(state->openRayFile(file.path.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(state->rayFileOpen());
    state->writeMaterial();
    EXPECT_TRUE(state->closeRayFile());
    EXPECT_FALSE(state->rayFileOpen());
    // writeMaterial writes the state's current material: here diffuse 0.5, ambient 0, specular 1
    // and shininess 5.5.
    EXPECT_EQ(readFile(file.path),
              "JWQ-raytracer 1.0\n\nmaterial={\n\tdiffuse = (0.500000, 0.500000, 0.500000);\n"
              "\tambient = (0.000000, 0.000000, 0.000000);\n"
              "\tspecular = (1.000000, 1.000000, 1.000000);\n\tshininess = 5.500000; }\n");
}

// A block holding a number that is not finite makes the close fail and leaves the named file
// as it was; the next file is judged afresh.
TEST(RayFile, ANumberThatIsNotFiniteRefusesTheFile) {
    TempFile file;
    {
        std::ofstream out(file.path);
        out << "previous scene\n";
    }
    DrawState* state = DrawState::instance();
    ASSERT_TRUE(state->openRayFile(file.path.c_str()));
    // A NaN bottom radius puts a number that is not finite into the file being built.
    state->writeRayText(rayConeText(1, std::nan(""), 1));
    state->writeMaterial();
    // The Result is false and its reason names the cause; the named file still holds its old text,
    // so the output went to the temporary file and not to the target.
    const Result closed = state->closeRayFile();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(state->rayFileHeldNonFinite());
    EXPECT_EQ(closed.reason, "a number in it is not finite");
    EXPECT_FALSE(state->rayFileOpen());
    EXPECT_EQ(readFile(file.path), "previous scene\n");

    // The next file starts with the non-finite flag cleared.
    ASSERT_TRUE(state->openRayFile(file.path.c_str()));
    state->writeRayText(rayConeText(1, 2, 3));
    EXPECT_TRUE(state->closeRayFile());
    EXPECT_FALSE(state->rayFileHeldNonFinite());
    EXPECT_EQ(readFile(file.path).rfind("JWQ-raytracer 1.0\n\ncone { height=1.000000;", 0), 0u);
}

TEST(RayFile, SecondOpenClosesTheFirst) {
    TempFile first, second;
    DrawState* state = DrawState::instance();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(state->openRayFile(first.path.c_str()));
    state->writeRayText("first\n");
    // Opening a second file while one is open closes the first with its header and text complete.
    ASSERT_TRUE(state->openRayFile(second.path.c_str()));
    state->writeRayText("second\n");
    EXPECT_TRUE(state->closeRayFile());
    testing::internal::GetCapturedStderr();
    // The first file was flushed and closed complete when the second was opened.
    EXPECT_EQ(readFile(first.path), "JWQ-raytracer 1.0\n\nfirst\n");
    EXPECT_EQ(readFile(second.path), "JWQ-raytracer 1.0\n\nsecond\n");
}

TEST(RayFile, UnopenableNamesFailAndLeaveNothingOpen) {
    DrawState* state = DrawState::instance();
    for (const char* name : {static_cast<const char*>(nullptr), "/nonexistent-korvel-dir/a.ray",
                             "/etc/passwd/inside-a-file.ray", "/dev/full"}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(state->openRayFile(name));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(state->rayFileOpen());
    }
    // The failed open did not create the missing folder.
    EXPECT_NE(access("/nonexistent-korvel-dir", F_OK), 0);
}

TEST(RayFile, WriteErrorIsReportedWhenTheFileIsClosedAndKeepsThePreviousFile) {
    DrawState* state = DrawState::instance();
    TempFile previous;
    {
        std::ofstream out(previous.path);
        out << "previous scene\n";
    }
    // The temporary file beside it lands on a full device.
    temporaryFileOpener = [](const std::string& target, std::string& temporaryName) -> FILE* {
        temporaryName = target + ".full";
        if (symlink("/dev/full", temporaryName.c_str()) != 0) return nullptr;
        return std::fopen(temporaryName.c_str(), "w");
    };
    testing::internal::CaptureStderr();
    const bool opened = state->openRayFile(previous.path.c_str()).ok;
    // Restores the real opener before any assertion, so a failure cannot leave later cases writing
    // to the full device.
    temporaryFileOpener = openTemporaryBeside;
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(opened);
    state->writeMaterial();
    // Buffered writes fail only when flushed, so the error shows up at close.
    EXPECT_FALSE(state->closeRayFile());
    EXPECT_FALSE(state->rayFileOpen());
    EXPECT_EQ(readFile(previous.path), "previous scene\n");
    // On failure the temporary link is removed and the target keeps its old text.
    EXPECT_NE(access((previous.path + ".full").c_str(), F_OK), 0) << "temporary link removed";
    // The failure does not stick to the next file.
    TempFile file;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(state->openRayFile(file.path.c_str()));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(state->closeRayFile());
}

TEST(RayFile, BlocksWithoutAnOpenFileComplainAndTheProgramGoesOn) {
    DrawState* state = DrawState::instance();
    ASSERT_FALSE(state->rayFileOpen());
    testing::internal::CaptureStderr();
    state->writeTransform();
    state->writeMaterial();
    state->writeRayText("ignored");
    // Three writes but only two complaints are expected; the test pins that count.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "No .ray file opened for writing, bailing out.\n"
              "No .ray file opened for writing, bailing out.\n");
    // Closing with nothing open reports success.
    EXPECT_TRUE(state->closeRayFile());  // nothing open: nothing to report
}

TEST(DrawStateOptions, StartWithTheMenuDefaults) {
    DrawState* state = DrawState::instance();
    // instance() returns the same object on every call, so settings one case changes carry into
    // later cases.
    EXPECT_EQ(state, DrawState::instance());
    EXPECT_EQ(state->drawMode, NORMAL);
    EXPECT_EQ(state->quality, MEDIUM);
    EXPECT_FALSE(state->showMarkers);
    EXPECT_FALSE(state->rayFileOpen());
    EXPECT_FLOAT_EQ(state->shininess, 5.5f);
    EXPECT_FLOAT_EQ(state->diffuse[0], 0.5f);
    EXPECT_FLOAT_EQ(state->ambient[3], 1.0f);
}
