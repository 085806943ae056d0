// What the preferences file costs the start: a file at its bound (256 KiB) of the shape that
// costs most, short entries (30,000 of them, none of them korvel's but the window's place),
// read and taken into the preferences as main does. The limit is 0.3 s: RATIO
// preferences_start_vs_limit_256k is the median time over 0.3 s, far below 1 when the start
// does not wait for it. For scale, RATIO preferences_start_vs_read_256k compares it with reading
// the same bytes into memory, the two sides alternated round by round.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "preferenceFile.h"
#include "preferences.h"
#include "ratio.h"
#include "regularFile.h"

namespace fs = std::filesystem;

int main() {
    char pattern[] = "/tmp/korvel-bench-prefs-XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    const fs::path file = folder / "korvel.prefs";
    {
        std::ofstream out(file);
        out << "; FLTK preferences file format 1.0\n[.]\n\nwindowX:40\nwindowY:60\n"
               "windowWidth:900\nwindowHeight:700\n";
        for (int i = 0; out.tellp() < 256 * 1024 - 16; ++i) out << "e" << i << ":v\n";
    }
    std::printf("file: %ju bytes\n", static_cast<std::uintmax_t>(fs::file_size(file)));

    std::vector<double> start, read;
    for (int round = 0; round < 7; ++round) {
        const auto load = [&] {
            PreferenceFile store(folder.string());
            Preferences::instance().load(&store);
            if (!Preferences::instance().window()) std::printf("the window's place was lost\n");
            Preferences::instance().load(nullptr);
        };
        const auto bytes = [&] {
            std::string content;
            readRegularFile(file.string(), "preferences file", 256 * 1024, content);
        };
        if (round % 2) {
            start.push_back(secondsOf(load));
            read.push_back(secondsOf(bytes));
        } else {
            read.push_back(secondsOf(bytes));
            start.push_back(secondsOf(load));
        }
    }
    std::printf("start: %.4f s (median of %zu)\n", median(start), start.size());
    printRatio("preferences_start_vs_limit_256k", median(start) / 0.3);
    printRatio("preferences_start_vs_read_256k", median(start) / median(read));
    fs::remove_all(folder);
    return 0;
}
