// korvel-cli gltf where its output could be lost or its memory run out: the folder it writes
// into, a failure over an earlier export, scripts of very many frames.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "animationSession.h"
#include "cliRun.h"
#include "outputFile.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
#define KORVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEL_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KORVEL_ADDRESS_SANITIZER
#define KORVEL_ADDRESS_SANITIZER 0
#endif

namespace {

std::string sample(const std::string& name) {
    return std::string(KORVEL_BIN_DIR) + "/samples/" + name;
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A script of the real scene's curves, none keyed, at this length and frame rate.
std::string unkeyedScript(const fs::path& path, float length, int fps) {
    const size_t curves = AnimationSession().curvePaths().size();
    std::ofstream out(path);
    out << length << "\n64\n48\n" << fps << '\n' << curves << '\n';
    for (size_t i = 0; i < curves; ++i) out << "0\n0\n1\n0\n";
    return path.string();
}

// The command run in a child process whose address space is capped, as a small machine caps
// it: its exit status, or 128 + the signal that ended it (an abort when memory ran out).
int runCapped(const std::vector<std::string>& args, rlim_t bytes, std::string& err) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        close(pipeEnds[0]);
        const rlimit cap{bytes, bytes};
        setrlimit(RLIMIT_AS, &cap);
        CliResult r{};
        try {
            r = run(args);
        } catch (...) {
            std::abort();  // as the program ends on an exception nothing catches
        }
        if (write(pipeEnds[1], r.err.data(), r.err.size()) < 0) _exit(99);
        _exit(r.status);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) err.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// The output's folder is made as render makes its own, folders above it included.
TEST(GltfCommand, AMissingOutputFolderIsMadeAsRenderMakesIt) {
    TempFolder dir;
    const std::string script = sample("turretSwing.ani");
    const struct {
        std::vector<std::string> args;
        fs::path made;
    } cases[] = {
        {{"render", script, "--frame", "0", "--size", "16x12", "--output",
          (dir / "render/a/f#.png").string(), "--quiet"},
         dir / "render/a/f0.png"},
        {{"gltf", script, "--output", (dir / "gltf/a/x.glb").string()}, dir / "gltf/a/x.glb"},
        {{"gltf", script, "--output", (dir / "text/x.gltf").string()}, dir / "text/x.bin"},
    };
    for (const auto& c : cases) {
        const std::string shown = testing::PrintToString(c.args);
        const CliResult r = run(c.args);
        EXPECT_EQ(r.status, 0) << shown << ": " << r.err;
        EXPECT_TRUE(fs::is_regular_file(c.made)) << shown;
    }
    EXPECT_EQ(readFile(dir / "gltf/a/x.glb").substr(0, 4), "glTF");
    // A folder that cannot be made is said as render says it, naming the output.
    std::ofstream(dir / "plain") << "x";
    const std::string blocked = (dir / "plain/sub/x.glb").string();
    const CliResult r = run({"gltf", script, "--output", blocked});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("korvel-cli: " + blocked + ": ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// A .gltf that fails once its bytes are all written (here its permissions cannot be set) over
// an earlier export: the earlier .gltf and the .bin it points to are both as they were, and no
// temporary file is left.
TEST(GltfCommand, AFailedExportOverAnEarlierOneLeavesTheEarlierPairWhole) {
    TempFolder dir;
    const fs::path gltf = dir / "arm.gltf", bin = dir / "arm.bin";
    ASSERT_EQ(run({"gltf", sample("armReach.ani"), "--output", gltf.string()}).status, 0);
    const std::string earlierGltf = readFile(gltf), earlierBin = readFile(bin);

    // The temporary file that is to become the .gltf, and a mode setter that fails on it alone.
    static std::string gltfTemporary;
    gltfTemporary.clear();
    temporaryFileOpener = [](const std::string& target, std::string& name) {
        std::FILE* file = openTemporaryBeside(target, name);
        if (file && target.size() > 5 && target.substr(target.size() - 5) == ".gltf")
            gltfTemporary = name;
        return file;
    };
    setFileMode = [](int fd, mode_t mode) {
        const fs::path open = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
        if (!gltfTemporary.empty() && open == fs::path(gltfTemporary)) {
            errno = EIO;
            return -1;
        }
        return fchmod(fd, mode);
    };
    const CliResult r = run({"gltf", sample("turretSwing.ani"), "--output", gltf.string()});
    temporaryFileOpener = openTemporaryBeside;
    setFileMode = fchmod;

    ASSERT_FALSE(gltfTemporary.empty()) << "the .gltf was never begun";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "korvel-cli: " + gltf.string() + ": " + std::strerror(EIO) + "\n");
    EXPECT_EQ(readFile(gltf), earlierGltf);
    EXPECT_EQ(readFile(bin), earlierBin) << "the earlier .gltf points to this .bin";
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"arm.bin", "arm.gltf"}));
}

// A script of a few hundred bytes can ask for millions of frames. The export samples every
// frame, so above the 100000 frames its help states it is refused with one line naming the
// script, before any memory is taken for the frames or any folder is made; at the bound it is
// written. The child's address space is capped at 1 GiB, far below what millions of frames
// would take.
TEST(GltfCommand, AScriptOfTooManyFramesIsRefusedInBoundedMemory) {
#if KORVEL_ADDRESS_SANITIZER
    // The sanitizer reserves terabytes of shadow address space at start, so no cap on the
    // address space lets the child run; the plain build holds this test.
    GTEST_SKIP() << "the address sanitizer cannot run under a capped address space";
#endif
    TempFolder dir;
    const int bound = 100000;
    const int maxSeconds = bound / 100;  // at 100 frames per second: one frame past the bound
    const struct {
        const char* name;
        float length;
        int fps;
        bool written;
    } cases[] = {
        {"1000 s at 4000 fps", 1000, 4000, false},
        {"1000 s at 16384 fps", 1000, 16384, false},
        {"one frame more than the bound", static_cast<float>(maxSeconds), 100, false},
        {"at the bound", static_cast<float>(maxSeconds), 100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bound: frames 0 to the last k with k / fps <= length; one frame fewer is the bound.
        const float length = c.written ? c.length - 0.01f : c.length;
        const std::string script = unkeyedScript(dir / "tiny.ani", length, c.fps);
        const fs::path output = dir / "out" / "x.glb";
        std::string err;
        const int status =
            runCapped({"gltf", script, "--output", output.string()}, rlim_t(1) << 30, err);
        if (c.written) {
            EXPECT_EQ(status, 0) << err;
            EXPECT_TRUE(fs::exists(output));
            fs::remove_all(output.parent_path());
            continue;
        }
        EXPECT_EQ(status, 1) << "128 + 6: it aborted, its memory ran out; " << err;
        EXPECT_EQ(err.rfind("korvel-cli: " + script + ": ", 0), 0u) << err;
        EXPECT_NE(err.find("more than " + std::to_string(bound)), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(output.parent_path())) << "a refused export makes no folder";
    }
}
