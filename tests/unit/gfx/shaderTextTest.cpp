/*
 * Checks how shader text is found. readShaderFile returns a file's bytes unchanged, or raises an
 * alert naming the file and gives no text. findShaderText prefers a file of that name and falls
 * back to ShaderVault's compiled table only when no such file exists; it alerts when neither place
 * has the name. Each case runs in a fresh ScratchDir, and ScriptedDialogs captures alerts instead
 * of showing them. While source collection is armed, the texts found by either route are recorded
 * under their names, and the fixture's destructor disarms it again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "namedPipe.h"
#include "scratchDir.h"
#include "scriptedDialogs.h"
#include "shaderText.h"
#include "vault.h"

namespace {

class ShaderText : public ::testing::Test {
  protected:
    // Collection is process-wide: no case may leave it armed for the next.
    ~ShaderText() override { ShaderVault::disarmSourceCollection(); }
    // Cases write files by bare name and read them back by the same name, so relative shader names
    // resolve inside this folder.
    ScratchDir dir;
    // Captures alerts in order; cases that expect success check that it stayed empty.
    ScriptedDialogs dialogs;
};

TEST_F(ShaderText, readsTheFileByteForByte) {
    // CRLF line ends and tabs must come back untouched, so no text-mode translation may happen on
    // read.
    const std::string text = "void main()\r\n{\r\n\tgl_FragColor = vec4(1.0);\r\n}\r\n";
    dir.write("crlf.frag", text);
    EXPECT_EQ(readShaderFile("crlf.frag"), text);
    // An empty file is a valid empty text, not a failure: the result holds a string and no alert
    // is raised.
    dir.write("empty.frag", "");
    EXPECT_EQ(readShaderFile("empty.frag"), "");
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(ShaderText, aFileThatCannotBeReadIsReported) {
    EXPECT_FALSE(readShaderFile("missing.vert"));
    // A directory with the shader's name exists but cannot be read as a file, so it fails like a
    // missing file with the same alert wording.
    std::filesystem::create_directory(dir.path() / "folder.vert");
    EXPECT_FALSE(readShaderFile("folder.vert"));
    EXPECT_EQ(dialogs.alerts, (std::vector<std::string>{"Failed to open file missing.vert",
                                                        "Failed to open file folder.vert"}));
}

TEST_F(ShaderText, aFilePresentIsUsedInsteadOfTheTable) {
    dir.write("shader.vert", "// edited\nvoid main() {}\n");
    EXPECT_EQ(findShaderText("shader.vert"), "// edited\nvoid main() {}\n");
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(ShaderText, aMissingFileIsTakenFromTheTable) {
    std::optional<std::string> text = findShaderText("shader.vert");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, ShaderVault::findSource("shader.vert"));
    // The table entry holds real shader code, so the equality above cannot pass on two empty
    // texts.
    EXPECT_NE(text->find("gl_ModelViewProjectionMatrix"), std::string::npos);
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(ShaderText, aNameInNeitherPlaceIsReported) {
    // Table names match case-sensitively, so the capitalised name finds nothing in either place.
    EXPECT_FALSE(findShaderText("Shader.vert"));
    EXPECT_EQ(dialogs.alerts,
              std::vector<std::string>{"Could not read source code for shader Shader.vert"});
}

TEST_F(ShaderText, aFileThatExistsButCannotBeReadDoesNotFallBackToTheTable) {
    std::filesystem::create_directory(dir.path() / "shader.frag");
    // Existence decides the route: once something of that name exists, a failed read is final and
    // the table copy of shader.frag is not tried.
    EXPECT_FALSE(findShaderText("shader.frag"));
    EXPECT_EQ(dialogs.alerts, std::vector<std::string>{"Failed to open file shader.frag"});
}

TEST_F(ShaderText, aNamedPipeOfTheNameIsReportedWithoutWaitingForAWriter) {
    NamedPipe pipe("shader.vert");
    ASSERT_TRUE(pipe.created());
    std::optional<std::string> text = findShaderText("shader.vert");
    // Opening a FIFO with no writer can block; this checks that findShaderText came back without
    // that wait.
    EXPECT_FALSE(pipe.callReturned()) << "the reader waited for a writer to the pipe";
    EXPECT_FALSE(text);
    EXPECT_EQ(dialogs.alerts, std::vector<std::string>{"Failed to open file shader.vert"});
}

TEST_F(ShaderText, textsAreRecordedWhileCollectionIsArmed) {
    dir.write("shader.frag", "file text");
    findShaderText("shader.frag");
    // Before arming, nothing is collected and collectedSources gives null rather than an empty
    // map.
    EXPECT_EQ(ShaderVault::collectedSources(), nullptr);

    ShaderVault::armSourceCollection();
    findShaderText("shader.frag");
    findShaderText("shader.vert");
    findShaderText("nowhere.vert");
    const auto* sources = ShaderVault::collectedSources();
    ASSERT_NE(sources, nullptr);
    // The name found nowhere is not recorded, so only the file text and the table text count.
    EXPECT_EQ(sources->size(), 2u);
    EXPECT_EQ(sources->at("shader.frag"), "file text");
    EXPECT_EQ(sources->at("shader.vert"), *ShaderVault::findSource("shader.vert"));
}

}  // namespace
