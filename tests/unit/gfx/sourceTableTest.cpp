/*
 * Pins down how ShaderVault turns collected shader texts into a C++ source table. recordSource
 * stores texts only while collection is armed and keeps the last text for each name, in name
 * order. writeSourceTable encrypts each text with the key, writes declarations of the key, count,
 * names and hexadecimal data, and disarms collection on success. An empty entry makes the write
 * fail, keeps collection armed and leaves the old file; a file that cannot be created also fails
 * but disarms. Without arguments it writes shaders.cpp with a fresh key, and nothing is written
 * while disarmed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "scratchDir.h"
#include "vault.h"

namespace {

// The table's key line embeds this text verbatim, so the expected layout can be built from it.
const std::string KEY = "k3yK3yk3yK3yk3yK3yk3yK3yk3yK3yk3yK3yk3yK";

// The lines with a line end between them and none after the last.
std::string joinLines(std::initializer_list<std::string> lines) {
    // Example: {"a", "b"} gives "a\nb"; the expected files end at their last line with no trailing
    // line end.
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

class SourceTable : public ::testing::Test {
  protected:
    // Collection is process-wide: no case may leave it armed for the next.
    ~SourceTable() override { ShaderVault::disarmSourceCollection(); }
    // writeSourceTable names files relative to this folder, and the checks read them back from
    // dir.path().
    ScratchDir dir;
};

TEST_F(SourceTable, collectionRecordsOnlyWhileArmedAndLaterTextsReplace) {
    EXPECT_FALSE(ShaderVault::sourceCollectionArmed());
    EXPECT_EQ(ShaderVault::collectedSources(), nullptr);
    // This record is dropped because collection is not armed yet; the map below has no
    // ignored.vert.
    ShaderVault::recordSource("ignored.vert", "not armed yet");

    ShaderVault::armSourceCollection();
    ASSERT_TRUE(ShaderVault::sourceCollectionArmed());
    ShaderVault::recordSource("b.frag", "first");
    ShaderVault::recordSource("a.vert", "other");
    // A second text for the same name replaces the first.
    ShaderVault::recordSource("b.frag", "second");
    const auto* sources = ShaderVault::collectedSources();
    ASSERT_NE(sources, nullptr);
    // std::map orders entries by name, so a.vert precedes b.frag whatever order they were recorded
    // in.
    EXPECT_EQ(*sources,
              (std::map<std::string, std::string>{{"a.vert", "other"}, {"b.frag", "second"}}));

    EXPECT_TRUE(ShaderVault::writeSourceTable("table.cpp", KEY));
    // A successful write ends collection, so collection must be armed again before the next table.
    EXPECT_FALSE(ShaderVault::sourceCollectionArmed());
}

// Two entries whose texts encrypt to 160 and 64 hexadecimal characters: the first is cut into
// pieces of 70, the entries are separated by commas, and no line end follows the last "};".
TEST_F(SourceTable, layoutOfTwoEntries) {
    const std::string longSource(80, 'L');   // 80 bytes: 160 characters
    const std::string shortSource(20, 's');  // padded to 32 bytes: 64 characters
    ShaderVault::armSourceCollection();
    ShaderVault::recordSource("z.vert", shortSource);
    ShaderVault::recordSource("a.frag", longSource);
    ASSERT_TRUE(ShaderVault::writeSourceTable("shaders.cpp", KEY));

    // The same key gives the same ciphertext, so encrypting again here reproduces the exact
    // hexadecimal strings in the file.
    const std::string h1 = ShaderVault::encryptSource(longSource, KEY.c_str());
    const std::string h2 = ShaderVault::encryptSource(shortSource, KEY.c_str());
    ASSERT_EQ(h1.size(), 160u);
    ASSERT_EQ(h2.size(), 64u);
    // Sorting puts a.frag first. Its 160 characters split into 70, 70 and 20 as adjacent string
    // literals, which the compiler joins into one. Only the last piece of each entry carries the
    // comma.
    const std::string expected = joinLines({
        "#include \"vault.h\"",
        "const char* SHADER_KEY = \"" + KEY + "\";",
        "int SHADER_COUNT = 2;",
        "const char* SHADER_FILENAMES[] = {",
        "\"a.frag\",",
        "\"z.vert\"",
        "};",
        "const char* SHADER_DATA[] = {",
        "\"" + h1.substr(0, 70) + "\"",
        "\"" + h1.substr(70, 70) + "\"",
        "\"" + h1.substr(140) + "\",",
        "\"" + h2 + "\"",
        "};",
    });
    EXPECT_EQ(ScratchDir::readFile(dir.path() / "shaders.cpp"), expected);
}

TEST_F(SourceTable, layoutWithoutEntries) {
    ShaderVault::armSourceCollection();
    ASSERT_TRUE(ShaderVault::writeSourceTable("shaders.cpp", KEY));
    // With no entries both arrays are declared with size 1 rather than with empty braces, which
    // C++ rejects for an array of unknown size; SHADER_COUNT of 0 marks them unused.
    EXPECT_EQ(ScratchDir::readFile(dir.path() / "shaders.cpp"),
              joinLines({
                  "#include \"vault.h\"",
                  "const char* SHADER_KEY = \"" + KEY + "\";",
                  "int SHADER_COUNT = 0;",
                  "const char* SHADER_FILENAMES[1];",
                  "const char* SHADER_DATA[1];",
              }));
}

TEST_F(SourceTable, defaultsToShadersCppWithAFreshKey) {
    ShaderVault::armSourceCollection();
    ShaderVault::recordSource("x.vert", "void main() {}");
    // Without arguments the file is shaders.cpp and a new key is made on each call.
    ASSERT_TRUE(ShaderVault::writeSourceTable());
    const std::string first = ScratchDir::readFile(dir.path() / "shaders.cpp");
    // rfind from position 0 only tests that the text starts with this prefix.
    ASSERT_EQ(first.rfind("#include \"vault.h\"\nconst char* SHADER_KEY = \"", 0), 0u);

    ShaderVault::armSourceCollection();
    ShaderVault::recordSource("x.vert", "void main() {}");
    ASSERT_TRUE(ShaderVault::writeSourceTable());
    const std::string second = ScratchDir::readFile(dir.path() / "shaders.cpp");
    // The same source and keys of the same length give files of equal length; only the key and its
    // ciphertext differ, so the contents do.
    EXPECT_EQ(first.size(), second.size());
    EXPECT_NE(first, second);
}

TEST_F(SourceTable, anEmptySourceKeepsCollectionArmedAndTheOldFile) {
    dir.write("shaders.cpp", "previous table");
    ShaderVault::armSourceCollection();
    ShaderVault::recordSource("a.vert", "void main() {}");
    ShaderVault::recordSource("empty.frag", "");
    // The cipher refuses an empty text as not a whole number of blocks, so the write fails, the
    // old file stays and collection stays armed.
    EXPECT_FALSE(ShaderVault::writeSourceTable("shaders.cpp", KEY));
    EXPECT_TRUE(ShaderVault::sourceCollectionArmed());
    EXPECT_EQ(ScratchDir::readFile(dir.path() / "shaders.cpp"), "previous table");

    // The next reload records a real text and the table is written.
    ShaderVault::recordSource("empty.frag", "void main() { gl_FragColor = vec4(1.0); }");
    // Collection stayed armed, so recording a real text for the same name lets the next write
    // succeed.
    EXPECT_TRUE(ShaderVault::writeSourceTable("shaders.cpp", KEY));
    EXPECT_NE(ScratchDir::readFile(dir.path() / "shaders.cpp"), "previous table");
}

TEST_F(SourceTable, aFileThatCannotBeCreatedIsReportedAndDisarms) {
    ShaderVault::armSourceCollection();
    ShaderVault::recordSource("a.vert", "void main() {}");
    // The missing folder is not created; failing to open the file disarms collection, unlike the
    // empty-text case.
    EXPECT_FALSE(ShaderVault::writeSourceTable("no-such-folder/shaders.cpp", KEY));
    EXPECT_FALSE(ShaderVault::sourceCollectionArmed());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no-such-folder"));
}

TEST_F(SourceTable, nothingIsWrittenWhileDisarmed) {
    // While disarmed the call fails and creates no file.
    EXPECT_FALSE(ShaderVault::writeSourceTable("shaders.cpp", KEY));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "shaders.cpp"));
}

}  // namespace
