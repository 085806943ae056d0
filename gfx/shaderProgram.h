// GLSL programs built from shader files, or from the compiled-in table when a file is missing.
#pragma once

#include <vector>

// One shader of a program.
class ShaderSource {
  public:
    ShaderSource(const char* fileName, unsigned int shaderType)
        : fileName(fileName), shaderType(shaderType) {}

    // Creates, fills, attaches and compiles the shader; false (after an alert) on failure, in
    // which case the shader has been released again.
    bool compile(unsigned int program);
    // Detaches and deletes the shader if it exists.
    void release(unsigned int program);

    unsigned int shaderId = 0;
    const char* fileName;
    unsigned int shaderType;
};

class ShaderProgram {
  public:
    // Any of the names may be null; shaders are kept in the order vertex, fragment, geometry.
    ShaderProgram(const char* vertexFile, const char* fragmentFile, const char* geometryFile);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // (Re)builds the program; false on failure, leaving no OpenGL objects.
    bool load();
    void release();

    unsigned int programId() const { return programId_; }
    const std::vector<ShaderSource>& shaders() const { return shaders_; }

  private:
    std::vector<ShaderSource> shaders_;
    unsigned int programId_ = 0;
};
