// A save reported done survives a crash of the machine: after the rename, the folder is synced
// for scripts, autosaves, videos, glTF and ".ray" files (movie frames skip it, for speed), and a
// folder that cannot be synced fails the save as a failed write does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "animationSession.h"
#include "autosave.h"
#include "cliRun.h"
#include "outputFile.h"
#include "scriptFile.h"
#include "swingScript.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> syncedFolders;
bool syncFails = false;

// The folder sync as the hook sees it: which folder, and a device that fails it when asked.
int recordFolderSync(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    std::error_code error;
    syncedFolders.push_back(fs::read_symlink(link, error).string());
    if (syncFails) {
        errno = EIO;
        return -1;
    }
    return 0;
}

struct Save {
    const char* what;
    // Saves into the folder; what it reported ("" when it was done).
    std::function<std::string(const fs::path& folder)> save;
    int syncs;  // folder syncs of one save
};

std::string cli(std::vector<std::string> args) {
    const CliResult r = run(args);
    return r.status == 0 ? std::string() : r.err;
}

}  // namespace

TEST(FolderSync, EverySaveButAFrameSyncsItsFolderAndAFailedSyncFailsTheSave) {
    TempFolder scripts;
    const std::string swing = (scripts / "swing.ani").string();
    std::ofstream(swing) << swingScript();
    AnimationSession session;
    ASSERT_TRUE(session.load(swing));
    const Save saves[] = {
        {"script",
         [&](const fs::path& f) {
             return saveScript(session.animation(), (f / "walk.ani").string()).reason;
         },
         1},
        {"autosave",
         [&](const fs::path& f) {
             return writeAutosave((f / "walk.ani.autosave").string(),
                                  takeSnapshot(session.animation()), std::time(nullptr))
                 .reason;
         },
         1},
        {"video",
         [&](const fs::path& f) {
             return cli({"render", swing, "--quiet", "--output", f / "v.mp4"});
         },
         1},
        {"binary glTF",
         [&](const fs::path& f) {
             return cli({"gltf", swing, "--output", f / "g.glb"});
         },
         1},
        {"glTF and its buffer",
         [&](const fs::path& f) {
             return cli({"gltf", swing, "--output", f / "g.gltf"});
         },
         2},
        {"ray file",
         [&](const fs::path& f) {
             return cli({"ray", swing, "--frame", "0", "--output", f / "s.ray"});
         },
         1},
        {"movie frame",
         [&](const fs::path& f) {
             return cli({"render", swing, "--frame", "0", "--quiet", "--output", f / "f#.png"});
         },
         0},
    };
    syncFolder = recordFolderSync;
    for (const Save& s : saves) {
        SCOPED_TRACE(s.what);
        TempFolder done, failing;
        syncFails = false;
        syncedFolders.clear();
        EXPECT_EQ(s.save(done.path()), "");
        EXPECT_EQ(syncedFolders, std::vector<std::string>(s.syncs, fs::canonical(done.path())));

        syncFails = true;
        syncedFolders.clear();
        const std::string failed = s.save(failing.path());
        EXPECT_EQ(failed.find("Input/output error") != std::string::npos, s.syncs > 0) << failed;
        EXPECT_EQ(syncedFolders.empty(), s.syncs == 0);
    }
    syncFolder = fsync;
    syncFails = false;
}
