// korvel-cli render in-process, in its offscreen context: no display is needed or used.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "animationSession.h"
#include "cliRun.h"
#include "decodedImage.h"
#include "korvelCli.h"
#include "outputFile.h"
#include "renderOptions.h"
#include "swingScript.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

// One second at 12 frames per second (frames 0 to 12), the arm turning and the camera circling;
// movie size 64 x 48, as swingScript; the curves named in `constant` hold that value all
// through.
std::string heldSwingScript(const std::map<std::string, float>& constant) {
    AnimationSession session;
    std::ostringstream text;
    text << "1\n64\n48\n12\n" << session.curvePaths().size() << "\n";
    for (const std::string& path : session.curvePaths()) {
        const auto held = constant.find(path);
        if (held != constant.end())
            text << "0\n1\n0\n" << held->second << "\n";
        else if (path == "Robot Arm/base rotation (theta)")
            text << "0\n2\n0\n-60\n1\n60\n";
        else if (path == "Default Camera/Azimuth")
            text << "0\n2\n0\n-20\n1\n20\n";
        else
            text << "0\n0\n";
        text << "1\n0\n";
    }
    return text.str();
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class RenderCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        // Run from the resource folder, as the test program lies elsewhere.
        ASSERT_EQ(chdir(KORVEL_BIN_DIR), 0);
        script = (dir / "swing.ani").string();
        std::ofstream(script) << swingScript();
        fs::create_directory(dir / "out");
    }
    std::string out(const std::string& name) { return (dir / "out" / name).string(); }

    TempFolder dir;
    std::string script;
};

}  // namespace

TEST_F(RenderCommand, WritesTheRequestedFramesAtTheRequestedSize) {
    const CliResult r =
        run({"render", script, "--frames", "2-5", "--size", "40x30", "--output", out("f##.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(filesIn(dir / "out"),
              (std::vector<std::string>{"f02.png", "f03.png", "f04.png", "f05.png"}));
    // One progress line per frame when standard error is not a terminal.
    EXPECT_NE(r.err.find("korvel-cli: frame 5 (4 of 4)"), std::string::npos) << r.err;

    DecodedImage two, five;
    ASSERT_TRUE(readPng(out("f02.png"), two));
    ASSERT_TRUE(readPng(out("f05.png"), five));
    EXPECT_EQ(two.width, 40);
    EXPECT_EQ(two.height, 30);
    EXPECT_FALSE(two.rgb == five.rgb) << "the arm and the camera move";

    // By default every frame, at the script's movie size; --quiet prints nothing. New frames get
    // the permissions a plain create gives, and the creation mask stays as it was.
    const mode_t mask = umask(027);
    const CliResult all = run({"render", script, "--quiet", "--output", out("all####.png")});
    EXPECT_EQ(umask(mask), 027u);
    ASSERT_EQ(all.status, 0) << all.err;
    struct stat st;
    ASSERT_EQ(stat(out("all0012.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(all.err, "");
    EXPECT_TRUE(fs::exists(out("all0012.png")));
    EXPECT_FALSE(fs::exists(out("all0013.png")));
    DecodedImage first;
    ASSERT_TRUE(readPng(out("all0000.png"), first));
    EXPECT_EQ(first.width, 64);
    EXPECT_EQ(first.height, 48);
}

TEST_F(RenderCommand, AFrameIsTheSameFileAloneInARangeOrInAWholeRun) {
    ASSERT_EQ(run({"render", script, "--quiet", "--output", out("whole##.png")}).status, 0);
    ASSERT_EQ(
        run({"render", script, "--quiet", "--frames", "4-9", "--output", out("part##.png")}).status,
        0);
    ASSERT_EQ(
        run({"render", script, "--quiet", "--frame", "11", "--output", out("one##.png")}).status,
        0);
    for (int k = 4; k <= 9; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.png", k);
        EXPECT_EQ(readFile(out(std::string("part") + name)),
                  readFile(out(std::string("whole") + name)))
            << k;
    }
    EXPECT_EQ(readFile(out("one11.png")), readFile(out("whole11.png")));
    // Another seed scatters the particles differently.
    ASSERT_EQ(run({"render", script, "--quiet", "--seed", "99", "--frame", "11", "--output",
                   out("seed##.png")})
                  .status,
              0);
    EXPECT_NE(readFile(out("seed11.png")), readFile(out("whole11.png")));
}

TEST_F(RenderCommand, AFrameNeedsNoTextureAndNoShaderProgram) {
    ASSERT_EQ(
        run({"render", script, "--quiet", "--frame", "3", "--output", out("built#.png")}).status,
        0);
    // A folder whose shader does not compile and whose texture is no image: a frame never binds
    // either, so neither is read, and the frame is the one drawn beside the build's resources.
    const fs::path broken = dir / "broken";
    fs::create_directory(broken);
    std::ofstream(broken / "shader.vert") << "void main() { this is not a shader }\n";
    std::ofstream(broken / "checkers.png") << "not an image\n";
    ASSERT_EQ(chdir(broken.c_str()), 0);
    const CliResult r =
        run({"render", script, "--quiet", "--frame", "3", "--output", out("broken#.png")});
    ASSERT_EQ(chdir(KORVEL_BIN_DIR), 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(out("broken3.png")), readFile(out("built3.png")));
}

TEST_F(RenderCommand, BadInputIsRefusedBeforeAnyFrameIsWritten) {
    fs::path file = dir / "plain";
    std::ofstream(file) << "x";
    const struct {
        std::vector<std::string> options;
        std::string line;
    } cases[] = {
        {{"--frames", "5-3"}, "korvel-cli: " + script + ": frame range 5-3 ends before it starts"},
        {{"--frames", "0-13"}, "korvel-cli: " + script + ": frame 13 is past the last frame, 12"},
        {{"--frame", "40"}, "korvel-cli: " + script + ": frame 40 is past the last frame, 12"},
        {{"--size", "0x48"}, "korvel-cli: size 0x48 is out of range (1 to 8192 on each side)"},
        {{"--size", "100000x48"},
         "korvel-cli: size 100000x48 is out of range (1 to 8192 on each side)"},
        {{"--output", out("f##.bmp")},
         "korvel-cli: " + out("f##.bmp") + ": unknown extension (use .png, .jpg, .jpeg or .mp4)"},
        {{"--output", out("still.png")},
         "korvel-cli: " + out("still.png") +
             ": no # for the frame number, but 13 frames are "
             "asked for"},
        {{"--output", (file / "deeper" / "f#.png").string()},
         "korvel-cli: " + (file / "deeper" / "f#.png").string() + ": folder " +
             (file / "deeper").string() + ": Not a directory"},
        // A folder that cannot be made: nothing can be made in /proc.
        {{"--output", "/proc/korvel-missing/deeper/f#.png"},
         "korvel-cli: /proc/korvel-missing/deeper/f#.png: cannot create folder "
         "/proc/korvel-missing/deeper: No such file or directory"},
        {{"--output", (file / "f#.png").string()},
         "korvel-cli: " + (file / "f#.png").string() + ": " + file.string() + " is not a folder"},
        {{"--quality", "101", "--output", out("f#.jpg")},
         "korvel-cli: JPEG quality 101 is out of range (0 to 100)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"render", script};
        args.insert(args.end(), c.options.begin(), c.options.end());
        if (c.options[0] != "--output" && c.options.size() < 3) {
            args.push_back("--output");
            args.push_back(out("f##.png"));
        }
        const CliResult r = run(args);
        EXPECT_EQ(r.status, 1) << c.line;
        EXPECT_EQ(r.err, c.line + "\n");
        EXPECT_TRUE(filesIn(dir / "out").empty()) << c.line;
    }
    // A missing folder is made, with the folders above it.
    const fs::path made = dir / "made" / "deeper";
    const CliResult r = run(
        {"render", script, "--quiet", "--frames", "2-3", "--output", (made / "f#.png").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(filesIn(made), (std::vector<std::string>{"f2.png", "f3.png"}));
    // One frame needs no # in its name.
    ASSERT_EQ(
        run({"render", script, "--quiet", "--frame", "3", "--output", out("still.png")}).status, 0);
    EXPECT_EQ(filesIn(dir / "out"), std::vector<std::string>{"still.png"});
}

TEST_F(RenderCommand, JpegFramesFollowTheQuality) {
    ASSERT_EQ(
        run({"render", script, "--quiet", "--frame", "6", "--output", out("q95-#.jpg")}).status, 0);
    ASSERT_EQ(run({"render", script, "--quiet", "--frame", "6", "--quality", "20", "--output",
                   out("q20-#.JPEG")})
                  .status,
              0);
    const std::string q95 = readFile(out("q95-6.jpg")), q20 = readFile(out("q20-6.JPEG"));
    ASSERT_GT(q95.size(), 2u);
    EXPECT_EQ(q95.substr(0, 2), "\xff\xd8");  // a JPEG stream
    EXPECT_LT(q20.size(), q95.size());
}

TEST_F(RenderCommand, AFrameThatCannotBeWrittenStopsTheRenderAndLeavesNoPartialFile) {
    // An older, different file under a frame's name is replaced whole.
    std::ofstream(out("f00.png")) << "old";
    // A folder where frame 2 should go makes its rename fail.
    fs::create_directories(dir / "out" / "f02.png" / "inside");
    const CliResult r = run({"render", script, "--quiet", "--output", out("f##.png")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("korvel-cli: " + out("f02.png") + ": ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    // The frames before it are written whole. Frames are written on worker threads while the
    // next ones draw, so frames after it may have been finished before the failure was known:
    // those are whole frames of this render too. Nothing else (no temporary or partial file) is
    // left in the folder.
    DecodedImage frame;
    EXPECT_TRUE(readPng(out("f00.png"), frame));
    EXPECT_TRUE(readPng(out("f01.png"), frame));
    EXPECT_TRUE(fs::is_directory(out("f02.png")));
    for (const std::string& name : filesIn(dir / "out")) {
        if (name == "f00.png" || name == "f01.png" || name == "f02.png") continue;
        const bool laterFrame = name.size() == 7 && name[0] == 'f' && name.substr(3) == ".png" &&
                                name.substr(1, 2) > "02" && name.substr(1, 2) <= "12";
        EXPECT_TRUE(laterFrame) << name;
        EXPECT_TRUE(readPng(out(name), frame)) << name;
    }
}

TEST_F(RenderCommand, DrawModeAndQualityChangeThePicture) {
    ASSERT_EQ(
        run({"render", script, "--quiet", "--frame", "6", "--output", out("normal#.png")}).status,
        0);
    ASSERT_EQ(run({"render", script, "--quiet", "--frame", "6", "--mode", "wireframe", "--output",
                   out("wire#.png")})
                  .status,
              0);
    ASSERT_EQ(run({"render", script, "--quiet", "--frame", "6", "--quality-level", "poor",
                   "--output", out("poor#.png")})
                  .status,
              0);
    ASSERT_EQ(
        run({"render", script, "--quiet", "--frame", "6", "--output", out("again#.png")}).status,
        0);
    const std::string normal = readFile(out("normal6.png"));
    EXPECT_NE(readFile(out("wire6.png")), normal);
    EXPECT_NE(readFile(out("poor6.png")), normal);
    // The options do not stay behind for the next run.
    EXPECT_EQ(readFile(out("again6.png")), normal);
}

TEST_F(RenderCommand, EverySampleRendersAndMoves) {
    for (const char* sample : {"turretSwing.ani", "armReach.ani", "cameraOrbit.ani"}) {
        const std::string path = std::string(KORVEL_BIN_DIR) + "/samples/" + sample;
        const std::string pattern = out(std::string(sample) + "-###.png");
        // The first frame and one three seconds in, small.
        for (const char* frame : {"0", "72"}) {
            const CliResult r = run({"render", path, "--quiet", "--frame", frame, "--size", "96x64",
                                     "--output", pattern});
            ASSERT_EQ(r.status, 0) << sample << ": " << r.err;
        }
        DecodedImage first, later;
        ASSERT_TRUE(readPng(out(std::string(sample) + "-000.png"), first)) << sample;
        ASSERT_TRUE(readPng(out(std::string(sample) + "-072.png"), later)) << sample;
        EXPECT_EQ(first.width, 96);
        EXPECT_FALSE(first.rgb == later.rgb) << sample << ": nothing moved in three seconds";
    }
}

// The ray command's file is written as the window writes its ray file: through a symbolic link to
// the file it names, never onto something that is not a regular file; standard output gets the
// same text.
TEST_F(RenderCommand, RayFilesGoThroughLinksAndNeverOntoOtherThings) {
    const CliResult toStdout = run({"ray", script, "--frame", "3"});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    ASSERT_EQ(toStdout.out.rfind("JWQ-raytracer", 0), 0u) << toStdout.out.substr(0, 80);

    const fs::path real = dir / "out" / "real.ray";
    std::ofstream(real) << "old";
    fs::create_symlink(real, dir / "out" / "link.ray");
    const CliResult linked = run({"ray", script, "--frame", "3", "--output", out("link.ray")});
    ASSERT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(fs::is_symlink(dir / "out" / "link.ray"));
    std::ostringstream text;
    text << std::ifstream(real).rdbuf();
    EXPECT_EQ(text.str(), toStdout.out);

    fs::create_directory(dir / "out" / "folder.ray");
    const CliResult folder = run({"ray", script, "--frame", "3", "--output", out("folder.ray")});
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("folder.ray"), std::string::npos) << folder.err;
    EXPECT_TRUE(fs::is_directory(dir / "out" / "folder.ray"));
    EXPECT_EQ(filesIn(dir / "out"),
              (std::vector<std::string>{"folder.ray", "link.ray", "real.ray"}));
}

// A run of 32 or more # still numbers every frame: thirteen frames, thirteen files.
TEST_F(RenderCommand, ALongRunOfHashesGivesEveryFrameItsOwnFile) {
    const std::string pattern = "f" + std::string(40, '#') + ".png";
    const CliResult r =
        run({"render", script, "--quiet", "--size", "8x8", "--output", out(pattern)});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> files = filesIn(dir / "out");
    ASSERT_EQ(files.size(), 13u);
    EXPECT_EQ(files.front(), "f" + std::string(40, '0') + ".png");
    EXPECT_EQ(files.back(), "f" + std::string(38, '0') + "12.png");
}

// When the written file cannot be given its permissions, the ray file is not put in place and
// the command fails, naming the file and the reason.
TEST_F(RenderCommand, ARayFileWhosePermissionsCannotBeSetFails) {
    setFileMode = [](int, mode_t) {
        errno = EPERM;
        return -1;
    };
    const CliResult r = run({"ray", script, "--frame", "3", "--output", out("scene.ray")});
    setFileMode = fchmod;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "korvel-cli: " + out("scene.ray") + ": Operation not permitted\n");
    EXPECT_TRUE(filesIn(dir / "out").empty());
}

// Values that size the particle simulation's memory and work (how many particles an emission
// makes, how long they live) take effect only within their property's range: a script keying
// them far beyond it renders exactly what the range's end renders.
TEST_F(RenderCommand, ParticleSettingsBeyondTheirRangeRenderAsTheRangeEnds) {
    const struct {
        const char* name;
        std::map<std::string, float> beyond, atEnd;
    } cases[] = {
        {"count",
         {{"Robot Arm/particle count (pc)", 1e4f}},
         {{"Robot Arm/particle count (pc)", 5}}},
        {"lifetimes",
         {{"Robot Arm/dirt lifetime (dl)", -1e4f}, {"Robot Arm/smoke lifetime (sl)", -1e4f}},
         {{"Robot Arm/dirt lifetime (dl)", 0}, {"Robot Arm/smoke lifetime (sl)", 0}}},
    };
    for (const auto& c : cases) {
        const std::string beyond = (dir / (std::string(c.name) + "-beyond.ani")).string();
        const std::string atEnd = (dir / (std::string(c.name) + "-end.ani")).string();
        std::ofstream(beyond) << heldSwingScript(c.beyond);
        std::ofstream(atEnd) << heldSwingScript(c.atEnd);
        const std::string a = out(std::string(c.name) + "-beyond##.png");
        const std::string b = out(std::string(c.name) + "-end##.png");
        ASSERT_EQ(run({"render", beyond, "--quiet", "--output", a}).status, 0) << c.name;
        ASSERT_EQ(run({"render", atEnd, "--quiet", "--output", b}).status, 0) << c.name;
        for (int k = 0; k <= 12; ++k) {
            const std::string frame = readFile(OutputPattern(a).nameOf(k));
            ASSERT_FALSE(frame.empty()) << c.name << " frame " << k;
            EXPECT_EQ(frame, readFile(OutputPattern(b).nameOf(k))) << c.name << " frame " << k;
        }
    }
}
