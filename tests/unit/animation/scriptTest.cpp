#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "animationFixture.h"
#include "namedPipe.h"
#include "scriptFile.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Everything a script stores, as text, to compare states before and after.
std::string snapshot(const Animation& a) {
    std::ostringstream s;
    const AnimationModel& e = a.model();
    s << e.length() << ' ' << a.movieWidth() << ' ' << a.movieHeight() << ' ' << a.framesPerSecond()
      << '\n';
    for (int i = 0; i < e.curveCount(); ++i) {
        s << e.curveType(i) << ' ';
        e.curve(i)->write(s);
    }
    return s.str();
}

}  // namespace

class Scripts : public AnimationFixture {
  protected:
    void save(const fs::path& p) {
        dialogs.answerFile(p.string(), 0);
        chooseAndSaveScript(animation);
    }
    void load(const fs::path& p) {
        dialogs.answerFile(p.string(), 0);
        chooseAndLoadScript(animation);
    }
    fs::path write(const char* name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p;
    }

    TempFolder dir;
};

TEST_F(Scripts, SaveChangeLoadBringsEverythingBack) {
    animation.setMovieLength(15.0f);
    animation.setMovieSize(640, 360);
    animation.setFramesPerSecond(30);
    for (int i = 0; i < editor.curveCount(); ++i) animation.model().setCurveType(i, i % 5);
    // Three points as they are, whatever the curve's type, and wrapping.
    const int theta = animation.curveOf(scene.arm.baseRotation);
    animation.model().setCurveState(
        theta,
        {theta % 5, {{1.25f, -33.3333f}, {7.5f, 120.123456f}, {14.0f, 0.000123457f}}, 15.0f, true});
    addPoint(camera.elevation, {2.0f, 45.0f});
    std::string before = snapshot(animation);

    save(dir / "anim");  // no extension: ".ani" is added
    ASSERT_TRUE(dialogs.alerts.empty());
    fs::path file = dir / "anim.ani";
    ASSERT_TRUE(fs::exists(file));

    auto text = lines(readFile(file));
    EXPECT_EQ(text[0], "15");
    EXPECT_EQ(text[1], "640");
    EXPECT_EQ(text[2], "360");
    EXPECT_EQ(text[3], "30");
    EXPECT_EQ(text[4], "47");
    // 5 header lines, then 2n + 4 lines per curve: 45 curves without points, theta with 3,
    // the camera's elevation curve with 1.
    EXPECT_EQ(text.size(), 5u + 45 * 4 + (2 * 3 + 4) + (2 * 1 + 4));
    size_t thetaStart = 5 + animation.curveOf(scene.arm.baseRotation) * 4;
    EXPECT_EQ(text[thetaStart], "2");      // type number of curve 27
    EXPECT_EQ(text[thetaStart + 1], "3");  // its point count
    EXPECT_EQ(text[thetaStart + 2], "1.25");
    EXPECT_EQ(text[thetaStart + 3], "-33.3333");

    // Change everything, then load.
    animation.setMovieLength(20.0f);
    animation.setMovieSize(720, 480);
    animation.setFramesPerSecond(24);
    for (int i = 0; i < editor.curveCount(); ++i) animation.model().setCurveType(i, 0);
    animation.model().setCurveWrap(theta, false);
    animation.model().addControlPoint(3, {5.0f, 0.5f});
    view.redraws.clear();
    load(file);
    EXPECT_TRUE(dialogs.alerts.empty());
    EXPECT_EQ(snapshot(animation), before);
    // The pose, the editor and its curve controls show the loaded curves at once.
    int asked = 0;
    for (int parts : view.redraws) asked |= parts;
    EXPECT_EQ(asked & (REDRAW_MODEL | REDRAW_EDITOR | REDRAW_CURVE_CONTROLS),
              REDRAW_MODEL | REDRAW_EDITOR | REDRAW_CURVE_CONTROLS);
    EXPECT_FLOAT_EQ(scene.arm.baseRotation.value(),
                    curveOf(scene.arm.baseRotation)->valueAt(animation.currentTime()));
}

TEST_F(Scripts, RefusedScriptsChangeNothing) {
    std::ostringstream good;
    good << "10\n100\n100\n12\n47\n";
    for (int i = 0; i < 47; ++i) good << "1\n1\n2\n0.5\n10\n0\n";
    const std::string valid = good.str();

    std::string shortBlock = valid.substr(0, valid.size() - 4);  // last block loses its end
    std::string notANumber = valid;
    notANumber.replace(notANumber.find("\n0.5\n"), 5, "\nabc\n");
    std::string wrongCount = valid;
    wrongCount.replace(wrongCount.find("\n47\n"), 4, "\n46\n");
    // The alert keeps its first line; the file and the reader's reason follow on the next.
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } bad[] = {
        {"zero length", "0" + valid.substr(2), "animation length must be greater than 0"},
        {"negative length", "-1" + valid.substr(2), "animation length must be greater than 0"},
        {"wrong curve count", wrongCount, "the script has 46 curves, the scene has 47"},
        {"short last block", shortBlock, "curve 46: malformed block"},
        {"not a number", notANumber, "curve 0: malformed block"},
        {"frame rate 0", "10\n100\n100\n0\n" + valid.substr(valid.find("47\n")),
         "frames per second must be from 1 to 1048576 for this animation length"}};

    std::string before = snapshot(animation);
    const fs::path badFile = dir / "bad.ani";
    for (const auto& b : bad) {
        dialogs.alerts.clear();
        load(write("bad.ani", b.text));
        ASSERT_EQ(dialogs.alerts.size(), 1u) << b.name;
        EXPECT_EQ(dialogs.alerts[0], "Error loading the model animation script.\n" +
                                         badFile.string() + ": " + b.reason)
            << b.name;
        EXPECT_EQ(snapshot(animation), before) << b.name;
        EXPECT_FALSE(animation.history().canUndo()) << b.name;  // a refused load is no step
    }

    // The same script, well-formed, loads; sizes outside the prompt's bounds are accepted, and
    // the slider runs to the script's length.
    dialogs.alerts.clear();
    load(write("good.ani", valid));
    EXPECT_TRUE(dialogs.alerts.empty());
    EXPECT_EQ(animation.movieWidth(), 100);
    EXPECT_EQ(animation.movieHeight(), 100);
    EXPECT_EQ(animation.framesPerSecond(), 12);
    EXPECT_FLOAT_EQ(editor.animationLength(), 10.0f);
    EXPECT_EQ(view.lengths, std::vector<float>{10.0f});
    EXPECT_EQ(editor.curveType(5), 1);
    EXPECT_FLOAT_EQ(editor.curve(5)->valueAt(7.0f), 0.5f);

    // A missing file is refused the same way, with the system's reason.
    dialogs.alerts.clear();
    load(dir / "missing.ani");
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0], "Error loading the model animation script.\n" +
                                     (dir / "missing.ani").string() +
                                     ": No such file or directory");
}

// What is not a script file is refused at once, saying what it is: the reader never waits on a
// pipe, never reads a folder as text, and never reads a file or a number of any size.
TEST_F(Scripts, WhatIsNoScriptIsRefusedAtOnceSayingWhy) {
    std::ostringstream good;
    good << "20\n720\n480\n24\n47\n";
    for (int i = 0; i < 47; ++i) good << "0\n0\n20\n0\n";

    fs::create_directory(dir / "folder.ani");
    NamedPipe pipe((dir / "pipe.ani").string());
    ASSERT_TRUE(pipe.created());
    {
        // Larger than any script is allowed to be; sparse, so it costs no space.
        std::ofstream(dir / "huge.ani") << good.str();
        fs::resize_file(dir / "huge.ani", (1u << 30) + 1);
    }
    write("longNumber.ani", std::string(5000, '0') + good.str());

    const struct {
        const char* name;
        const char* reason;
    } refused[] = {
        {"folder.ani", "is a folder"},
        {"pipe.ani", "is a named pipe, not a file"},
        {"huge.ani", "the script is larger than 64 MiB"},
        {"longNumber.ani", "line 1: a number longer than 100 characters"},
    };
    const std::string before = snapshot(animation);
    for (const auto& r : refused) {
        dialogs.alerts.clear();
        load(dir / r.name);
        ASSERT_EQ(dialogs.alerts.size(), 1u) << r.name;
        EXPECT_EQ(dialogs.alerts[0], "Error loading the model animation script.\n" +
                                         (dir / r.name).string() + ": " + r.reason)
            << r.name;
        EXPECT_EQ(snapshot(animation), before) << r.name;
    }
    EXPECT_FALSE(pipe.callReturned()) << "the load waited for a writer on the pipe";
}

TEST_F(Scripts, UnknownTypeNumberKeepsTheTypeAndStillReadsTheBlock) {
    std::ostringstream text;
    text << "20\n720\n480\n24\n47\n";
    for (int i = 0; i < 47; ++i) {
        if (i == 30)
            text << "7\n2\n1\n3\n4\n5\n20\n1\n";
        else
            text << "0\n0\n20\n0\n";
    }
    animation.model().setCurveType(30, 3);
    load(write("seven.ani", text.str()));
    EXPECT_TRUE(dialogs.alerts.empty());
    EXPECT_EQ(editor.curveType(30), 3);
    EXPECT_EQ(editor.curve(30)->controlPointCount(), 2);
    EXPECT_TRUE(editor.curve(30)->wrap());
}

TEST_F(Scripts, SaveFailuresAreReportedAndKeepThePreviousFile) {
    fs::path file = dir / "keep.ani";
    save(file);
    ASSERT_TRUE(dialogs.alerts.empty());
    std::string original = readFile(file);
    {
        ChangeScope change(animation, "Add Point");
        animation.model().addControlPoint(0, {1.0f, 0.5f});
    }

    // A full device under the temporary file.
    temporaryFileOpener = [](const std::string& path, std::string& temporaryName) -> std::FILE* {
        temporaryName = fs::path(path).parent_path() / "to-full-device";
        if (symlink("/dev/full", temporaryName.c_str()) != 0) return nullptr;
        return std::fopen(temporaryName.c_str(), "w");
    };
    save(file);
    temporaryFileOpener = openTemporaryBeside;
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0], "Error saving the model animation script.\n" + file.string() +
                                     ": No space left on device");
    EXPECT_EQ(readFile(file), original);
    EXPECT_TRUE(animation.isChanged());  // the failed save left the change unsaved

    // A folder where nothing can be created.
    dialogs.alerts.clear();
    save("/proc/korvel.ani");
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(
        dialogs.alerts[0].rfind("Error saving the model animation script.\n/proc/korvel.ani: ", 0),
        0u)
        << dialogs.alerts[0];

    // A folder that does not exist.
    dialogs.alerts.clear();
    save(dir / "no-such-folder" / "anim.ani");
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0], "Error saving the model animation script.\n" +
                                     (dir / "no-such-folder" / "anim.ani").string() +
                                     ": No such file or directory");

    // Cancelling the extension question writes nothing.
    dialogs.alerts.clear();
    dialogs.choiceAnswers = {0};
    dialogs.answerFile((dir / "other.txt").string(), 0);
    chooseAndSaveScript(animation);
    EXPECT_FALSE(fs::exists(dir / "other.txt"));
    EXPECT_FALSE(fs::exists(dir / "other.ani"));
    EXPECT_TRUE(dialogs.alerts.empty());
}
