/*
 * Builds an OpenGL program from up to three shader files. ShaderProgram::load creates the program
 * object, then has each ShaderSource create, attach and compile its shader from the text
 * findShaderText returns, and finally links. A failure unwinds through the release methods: they
 * detach and delete each shader whose id is nonzero, then delete the program, so a failed load
 * leaves no objects behind. An id of zero marks an object that does not exist, so release can be
 * repeated and load can be called again to rebuild.
 */
#include "shaderProgram.h"

#include <GL/glew.h>

#include <string>
#include <vector>

#include "dialogs.h"
#include "shaderText.h"

namespace {

// The info log of a shader or program, "" when there is none.
template <typename GetIv, typename GetLog>
std::string infoLog(GLuint object, GetIv getIv, GetLog getLog) {
    // GL_INFO_LOG_LENGTH counts the terminating null, and zero means there is no log. The written
    // count excludes the null, so the string is built from written rather than from length.
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    if (length < 1) return std::string();
    std::vector<GLchar> buffer(static_cast<size_t>(length));
    GLsizei written = 0;
    getLog(object, length, &written, buffer.data());
    if (written < 1) return std::string();
    return std::string(buffer.data(), static_cast<size_t>(written));
}

}  // namespace

// ---- ShaderSource

bool ShaderSource::compile(unsigned int program) {
    const std::string name = fileName ? fileName : "";
    shaderId = glCreateShader(shaderType);
    if (shaderId == 0) {
        showAlert("Failed to create a shader for " + name);
        return false;
    }
    // Attached from the start, so that releasing after any later failure detaches cleanly.
    glAttachShader(program, shaderId);

    std::optional<std::string> text = findShaderText(fileName);
    if (!text) {
        release(program);
        return false;
    }
    const GLchar* source = text->c_str();
    glShaderSource(shaderId, 1, &source, nullptr);
    text.reset();
    glCompileShader(shaderId);

    GLint compiled = GL_FALSE;
    glGetShaderiv(shaderId, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        std::string log = infoLog(shaderId, glGetShaderiv, glGetShaderInfoLog);
        if (log.empty())
            showAlert("Failed to compile shader " + name + ".");
        else
            showAlert("Failed to compile shader " + name + ":\n" + log);
        // release detaches and deletes the shader and zeroes shaderId, so the program's own
        // release later skips it.
        release(program);
        return false;
    }
    return true;
}

void ShaderSource::release(unsigned int program) {
    if (shaderId == 0) return;
    glDetachShader(program, shaderId);
    glDeleteShader(shaderId);
    shaderId = 0;
}

// ---- ShaderProgram

ShaderProgram::ShaderProgram(const char* vertexFile, const char* fragmentFile,
                             const char* geometryFile) {
    if (vertexFile) shaders_.emplace_back(vertexFile, GL_VERTEX_SHADER);
    if (fragmentFile) shaders_.emplace_back(fragmentFile, GL_FRAGMENT_SHADER);
    if (geometryFile) shaders_.emplace_back(geometryFile, GL_GEOMETRY_SHADER);
}

ShaderProgram::~ShaderProgram() {
    if (programId_ != 0) release();
}

bool ShaderProgram::load() {
    // A program that is already loaded is released first, so load also serves to rebuild.
    if (programId_ != 0) release();
    // Without an initialised extension loader there is no way to make a program.
    if (!glCreateProgram) return false;
    programId_ = glCreateProgram();
    if (programId_ == 0) return false;

    // At the first shader that fails, release() detaches and deletes those compiled so far. The
    // shaders after it still have id 0 and are skipped.
    for (ShaderSource& shader : shaders_) {
        if (!shader.compile(programId_)) {
            release();
            return false;
        }
    }

    glLinkProgram(programId_);
    GLint linked = GL_FALSE;
    glGetProgramiv(programId_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        std::string log = infoLog(programId_, glGetProgramiv, glGetProgramInfoLog);
        if (log.empty())
            showAlert("Failed to link the shader - no explanation.");
        else
            showAlert("Failed to link the shader:\n" + log);
        release();
        return false;
    }
    return true;
}

void ShaderProgram::release() {
    if (programId_ == 0) return;
    // Each shader is detached before the program itself is deleted.
    for (ShaderSource& shader : shaders_) shader.release(programId_);
    glDeleteProgram(programId_);
    programId_ = 0;
}
