// Building the scene's shader programs and its texture with Mesa's real compiler.
#include <GL/glew.h>
// glew.h comes before any other OpenGL header.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../../unit/gfx/scratchDir.h"
#include "glTestWindow.h"
#include "imageRGB.h"
#include "scriptedDialogs.h"
#include "shaderProgram.h"
#include "texture2D.h"
#include "vault.h"

namespace {

// The scene's eight programs, in loading order.
const char* const PROGRAM_FILES[][2] = {
    {"shader.vert", "shader.frag"},
    {"sample_shader.vert", "sample_shader.frag"},
    {"sample_texture.vert", "sample_texture.frag"},
    {"sample_cartoon.vert", "sample_cartoon.frag"},
    {"sample_ashikhmin.vert", "sample_ashikhmin.frag"},
    {"sample_ward.vert", "sample_ward.frag"},
    {"sample_schlick.vert", "sample_schlick.frag"},
    {"sample_diffraction.vert", "sample_diffraction.frag"},
};

// GLSL that no compiler accepts. Written in a shader file's place, it shows which text was
// compiled, and it sets off the compile-failure alert.
const char* const BROKEN_SHADER = "#version 120\nvoid main() { this is not glsl }\n";

// Each case gets a fresh window with its context current, then a scratch folder. The cases write
// shader and image files there under bare names, and loading finds them by those names.
class GfxGL : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<GlTestWindow>();
        window->use();
        // Made after the window: without a display the toolkit ends the process at once.
        dir = std::make_unique<ScratchDir>();
        ASSERT_EQ(glewInit(), static_cast<GLenum>(GLEW_OK));
        // Drains any errors left by context creation or glewInit, so each case's closing
        // glGetError check sees only errors from its own calls.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    // Collection is process-wide: no case may leave it armed for the next.
    void TearDown() override { ShaderVault::disarmSourceCollection(); }

    // Needs both a nonzero program name and a true link status. The status starts false, so a
    // query that writes nothing counts as unlinked.
    bool linked(const ShaderProgram& program) {
        GLint status = GL_FALSE;
        glGetProgramiv(program.programId(), GL_LINK_STATUS, &status);
        return program.programId() != 0 && status == GL_TRUE;
    }

    GLint attachedShaders(const ShaderProgram& program) {
        // Starts at -1, so a query that writes nothing cannot pass for a count.
        GLint count = -1;
        glGetProgramiv(program.programId(), GL_ATTACHED_SHADERS, &count);
        return count;
    }

    // Its alerts list is where the cases look for the messages a failed load gives.
    ScriptedDialogs dialogs;
    std::unique_ptr<GlTestWindow> window;
    std::unique_ptr<ScratchDir> dir;
};

// ---- Shader programs

TEST_F(GfxGL, allEightProgramsBuildFromTheShaderFiles) {
    // Every scene shader file is copied in, so each program should build from file text.
    // Collection is armed before loading so the vault records each source it compiled.
    for (const char* name : SCENE_SHADER_FILES) dir->copyResource(name);
    ShaderVault::armSourceCollection();
    for (const auto& files : PROGRAM_FILES) {
        ShaderProgram program(files[0], files[1], nullptr);
        ASSERT_TRUE(program.load()) << files[0] << ": " << testing::PrintToString(dialogs.alerts);
        EXPECT_TRUE(linked(program)) << files[0];
        EXPECT_EQ(attachedShaders(program), 2) << files[0];
    }
    EXPECT_TRUE(dialogs.alerts.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The texts used were the files' own.
    const auto* sources = ShaderVault::collectedSources();
    ASSERT_NE(sources, nullptr);
    // Eight programs of two stages each give sixteen sources, keyed by file name.
    ASSERT_EQ(sources->size(), 16u);
    for (const char* name : SCENE_SHADER_FILES)
        EXPECT_EQ(sources->at(name), ScratchDir::readFile(ScratchDir::resource(name))) << name;
}

// The scratch folder holds no shader files here, yet every program must still load and link
// without alerts, from the built-in table.
TEST_F(GfxGL, aFolderWithoutShaderFilesBuildsAllEightFromTheTable) {
    for (const auto& files : PROGRAM_FILES) {
        ShaderProgram program(files[0], files[1], nullptr);
        ASSERT_TRUE(program.load()) << files[0] << ": " << testing::PrintToString(dialogs.alerts);
        EXPECT_TRUE(linked(program)) << files[0];
    }
    EXPECT_TRUE(dialogs.alerts.empty());
}

TEST_F(GfxGL, aShaderFilePresentIsPreferredAndTheTableTakesOverWithoutIt) {
    // A file that cannot compile proves which text the compiler got.
    dir->write("shader.vert", BROKEN_SHADER);
    ShaderProgram program("shader.vert", "shader.frag", nullptr);
    // A failed load leaves no program name behind.
    EXPECT_FALSE(program.load());
    EXPECT_EQ(program.programId(), 0u);
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].rfind("Failed to compile shader shader.vert:\n", 0), 0u)
        << dialogs.alerts[0];

    // With the broken file gone, the same object loads from the table. The alert count stays at
    // one, so that fallback raises no alert.
    std::filesystem::remove(dir->path() / "shader.vert");
    EXPECT_TRUE(program.load());
    EXPECT_TRUE(linked(program));
    EXPECT_EQ(dialogs.alerts.size(), 1u);
}

TEST_F(GfxGL, reloadingReplacesTheProgram) {
    dir->copyResource("shader.vert");
    dir->copyResource("shader.frag");
    ShaderProgram program("shader.vert", "shader.frag", nullptr);
    ASSERT_TRUE(program.load());
    const GLuint first = program.programId();

    ASSERT_TRUE(program.load());
    EXPECT_TRUE(linked(program));
    EXPECT_EQ(attachedShaders(program), 2);
    // Mesa may hand the same name out again; a different one means the old must be gone.
    if (program.programId() != first) {
        EXPECT_FALSE(glIsProgram(first));
    }

    // Release clears the program name and every stage's shader name back to zero.
    program.release();
    EXPECT_EQ(program.programId(), 0u);
    for (const ShaderSource& shader : program.shaders()) EXPECT_EQ(shader.shaderId, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GfxGL, aNameInNeitherPlaceIsReportedAndLeavesNoProgram) {
    // shader.vert is found in the table, so the only alert is the exact message for the fragment
    // file.
    ShaderProgram program("shader.vert", "nowhere.frag", nullptr);
    EXPECT_FALSE(program.load());
    EXPECT_EQ(dialogs.alerts,
              std::vector<std::string>{"Could not read source code for shader nowhere.frag"});
    EXPECT_EQ(program.programId(), 0u);
    for (const ShaderSource& shader : program.shaders()) EXPECT_EQ(shader.shaderId, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GfxGL, aSyntaxErrorShowsTheCompilerLogAndLeavesNoObjects) {
    dir->copyResource("shader.vert");
    dir->write("broken.frag", BROKEN_SHADER);
    ShaderProgram program("shader.vert", "broken.frag", nullptr);
    EXPECT_FALSE(program.load());
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    const std::string prefix = "Failed to compile shader broken.frag:\n";
    const std::string& alert = dialogs.alerts[0];
    ASSERT_EQ(alert.rfind(prefix, 0), 0u) << alert;
    // More than five characters after the prefix show that the compiler's log was appended, not
    // just the heading.
    EXPECT_GT(alert.size(), prefix.size() + 5) << "the compiler's log follows";
    EXPECT_NE(alert.find("error"), std::string::npos) << alert;
    EXPECT_EQ(program.programId(), 0u);
    // A compile failure must delete the stage objects already made, leaving every shader name
    // zero.
    for (const ShaderSource& shader : program.shaders()) EXPECT_EQ(shader.shaderId, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GfxGL, aLinkFailureShowsTheLinkerLog) {
    // Each compiles alone; the fragment stage reads a varying nothing writes.
    dir->write("plain.vert", "#version 120\nvoid main() { gl_Position = ftransform(); }\n");
    dir->write("reads.frag",
               "#version 120\nvarying vec3 missing;\n"
               "void main() { gl_FragColor = vec4(missing, 1.0); }\n");
    ShaderProgram program("plain.vert", "reads.frag", nullptr);
    EXPECT_FALSE(program.load());
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].rfind("Failed to link the shader:\n", 0), 0u) << dialogs.alerts[0];
    // The linker's log is expected to name the unwritten varying.
    EXPECT_NE(dialogs.alerts[0].find("missing"), std::string::npos) << dialogs.alerts[0];
    EXPECT_EQ(program.programId(), 0u);
    for (const ShaderSource& shader : program.shaders()) EXPECT_EQ(shader.shaderId, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GfxGL, aShaderFileWithWindowsLineEndsBuildsAsItIs) {
    std::string text = ScratchDir::readFile(ScratchDir::resource("sample_shader.frag"));
    std::string crlf;
    // Each LF becomes CRLF. Comparing the collected source with this text shows the vault hands
    // the bytes to the compiler unchanged.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    dir->write("sample_shader.frag", crlf);
    ShaderVault::armSourceCollection();
    ShaderProgram program("sample_shader.vert", "sample_shader.frag", nullptr);
    EXPECT_TRUE(program.load()) << testing::PrintToString(dialogs.alerts);
    EXPECT_EQ(ShaderVault::collectedSources()->at("sample_shader.frag"), crlf);
}

// ---- Texture

TEST_F(GfxGL, theCheckerTextureLoadsWithMipmapsFromTheImage) {
    dir->copyResource("checkers.png");
    Texture2D texture("checkers.png", GL_REPLACE);
    ASSERT_TRUE(texture.load());
    EXPECT_TRUE(dialogs.alerts.empty());
    ASSERT_NE(texture.textureId(), 0u);
    EXPECT_TRUE(glIsTexture(texture.textureId()));

    GLint bound = -1, rowLength = -1, alignment = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // After loading, the 2D binding is back to none, while the unpack state used for upload is
    // left in place: rows of 64 pixels and byte alignment.
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(rowLength, 64);
    EXPECT_EQ(alignment, 1);

    glBindTexture(GL_TEXTURE_2D, texture.textureId());
    GLint minFilter = 0, wrapS = 0, levelOneWidth = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levelOneWidth);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(wrapS, GL_REPEAT);
    // Half of the 64-pixel base width, so a mipmap chain was built.
    EXPECT_EQ(levelOneWidth, 32);

    std::vector<unsigned char> texels(64 * 64 * 3);
    // Byte alignment means the read-back rows carry no padding and line up with the decoded
    // image's pixel array byte for byte.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    ImageRGB image;
    ASSERT_TRUE(loadImageRGB("checkers.png", image));
    // Level 0 must hold exactly the RGB pixels that loading the same file as an image gives.
    EXPECT_EQ(texels, image.pixels);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GfxGL, aMissingImageIsReportedAndTheOldTextureIsGone) {
    dir->copyResource("checkers.png");
    Texture2D texture("checkers.png", GL_MODULATE);
    ASSERT_TRUE(texture.load());
    const GLuint old = texture.textureId();

    std::filesystem::remove(dir->path() / "checkers.png");
    // A failed reload still gives up the earlier texture: its id becomes zero and the old name no
    // longer names a texture.
    EXPECT_FALSE(texture.load());
    EXPECT_EQ(dialogs.alerts, std::vector<std::string>{"Failed to load texture checkers.png."});
    EXPECT_EQ(texture.textureId(), 0u);
    EXPECT_FALSE(glIsTexture(old));
}

}  // namespace
