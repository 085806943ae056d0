/*
 * Checks parseCommandLine against a table of argument lists, each giving the expected action,
 * script file, error text and particle seed. Each row's arguments are placed after a program name
 * in a built argv, and only the fields that matter for the resulting action are compared. The last
 * check pins the usage line.
 */
#include <gtest/gtest.h>

#include <vector>

#include "commandLine.h"

// The rows show the rules: the first of --help/-h or --version wins, even after a file or an
// unknown option; "--" makes every later argument a file name; a second file fails but keeps the
// first as scriptFile; --seed takes its value from the next argument or after "=".
TEST(CommandLine, OneScriptOrHelpOrVersionElseAnError) {
    const struct {
        std::vector<const char*> args;
        CommandLine::Action action;
        const char* file;
        const char* error;
        // Rows that give no seed expect the default, so a run without --seed must leave the seed
        // at DEFAULT_PARTICLE_SEED.
        uint32_t seed = DEFAULT_PARTICLE_SEED;
    } rows[] = {
        {{}, CommandLine::RUN, "", ""},
        {{"walk.ani"}, CommandLine::RUN, "walk.ani", ""},
        {{"/tmp/a b.ani"}, CommandLine::RUN, "/tmp/a b.ani", ""},
        {{"notes.txt"}, CommandLine::RUN, "notes.txt", ""},  // any file: the load decides
        {{"--help"}, CommandLine::HELP, "", ""},
        {{"-h"}, CommandLine::HELP, "", ""},
        {{"walk.ani", "--help"}, CommandLine::HELP, "", ""},
        {{"--bogus", "--help"}, CommandLine::HELP, "", ""},
        {{"--version"}, CommandLine::VERSION, "", ""},
        {{"walk.ani", "--version", "--help"}, CommandLine::VERSION, "", ""},
        {{"--help", "--version"}, CommandLine::HELP, "", ""},
        {{"--bogus", "--version"}, CommandLine::VERSION, "", ""},
        {{"--", "--version"}, CommandLine::RUN, "--version", ""},
        {{"--", "-odd.ani"}, CommandLine::RUN, "-odd.ani", ""},
        {{"-"}, CommandLine::RUN, "-", ""},
        {{"--bogus"}, CommandLine::FAIL, "", "unknown option --bogus"},
        {{"-x", "walk.ani"}, CommandLine::FAIL, "", "unknown option -x"},
        {{"a.ani", "b.ani"},
         CommandLine::FAIL,
         "a.ani",
         "only one animation script can be opened, not also b.ani"},
        {{""}, CommandLine::FAIL, "", "the file name is empty"},
        {{"--seed", "7", "walk.ani"}, CommandLine::RUN, "walk.ani", "", 7},
        {{"walk.ani", "--seed=4294967295"}, CommandLine::RUN, "walk.ani", "", 4294967295u},
        {{"--seed", "0"}, CommandLine::RUN, "", "", 0},
        {{"--", "--seed"}, CommandLine::RUN, "--seed", ""},
        {{"--seed"}, CommandLine::FAIL, "", "--seed needs a whole number from 0 to 4294967295"},
        {{"--seed", "4294967296"},
         CommandLine::FAIL,
         "",
         "--seed needs a whole number from 0 to 4294967295"},
        {{"--seed=-1"}, CommandLine::FAIL, "", "--seed needs a whole number from 0 to 4294967295"},
        {{"--seed", "12x"},
         CommandLine::FAIL,
         "",
         "--seed needs a whole number from 0 to 4294967295"},
    };
    for (const auto& r : rows) {
        // argv[0] holds the program name, so the parser sees the row's arguments where a real argv
        // would put them.
        std::vector<const char*> argv = {"korvel"};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        std::string where;
        // Lists the row's arguments so that a failing expectation names its row.
        for (const char* a : r.args) where += std::string(a) + " ";
        CommandLine c = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(c.action, r.action) << where;
        // File and error are compared only for RUN and FAIL, and the seed only for RUN.
        if (c.action != CommandLine::HELP && c.action != CommandLine::VERSION) {
            EXPECT_EQ(c.scriptFile, r.file) << where;
            EXPECT_EQ(c.error, r.error) << where;
            if (c.action == CommandLine::RUN) {
                EXPECT_EQ(c.seed, r.seed) << where;
            }
        }
    }
    EXPECT_STREQ(USAGE, "usage: korvel [--help] [--version] [--seed S] [FILE.ani]");
}
