// What the program says when a file cannot be read or written, as a user meets it: the alert
// names what went wrong in the user's terms and what to do instead.
#include <filesystem>
#include <fstream>

#include "appFixture.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

using Messages = AppFixture;

TEST_F(Messages, AFileThatIsNoAnimationScriptIsCalledSo) {
    TempFolder dir;
    // An image given the script's extension, and a text that is no script.
    const fs::path picture = dir / "picture.ani", notes = dir / "notes.ani";
    fs::copy_file(fs::path(KORVEL_BIN_DIR) / "checkers.png", picture);
    std::ofstream(notes) << "Shot list for Tuesday\n1. the arm waves\n";
    const struct {
        fs::path file;
        std::string reason;
    } cases[] = {
        {picture, "not an animation script: the file is not text"},
        {notes, "not an animation script: a script begins with the animation's length, a number"},
    };
    for (const auto& c : cases) {
        dialogs->alerts.clear();
        dialogs->answerFile(c.file.string(), 0);
        key('o', FL_CTRL);
        ASSERT_EQ(dialogs->alerts.size(), 1u) << c.file;
        EXPECT_EQ(dialogs->alerts[0], "Error loading the model animation script.\n" +
                                          c.file.string() + ": " + c.reason);
    }
}

TEST_F(Messages, AFolderThatTakesNoFilesIsCalledSo) {
    // /proc exists, but no file can be made in it.
    dialogs->answerFile("/proc/walk.ani", 0);
    key('s', FL_CTRL | FL_SHIFT);
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0],
              "Error saving the model animation script.\n/proc/walk.ani: the folder /proc takes "
              "no files: save in another folder");

    // The image's alert is worded as the script's.
    dialogs->alerts.clear();
    dialogs->answerFile("/proc/shot.png", 0);
    window().menuBar->picked(window().menuBar->find_item("File/Save Image"));
    ASSERT_EQ(dialogs->alerts.size(), 1u);
    EXPECT_EQ(dialogs->alerts[0],
              "Error saving the image.\n/proc/shot.png: the folder /proc takes no files: save in "
              "another folder");
}
