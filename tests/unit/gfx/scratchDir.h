// A fresh temporary directory that is the working directory while the object lives, for tests
// of code that reads files named relative to it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class ScratchDir {
  public:
    ScratchDir() : previous_(std::filesystem::current_path()) {
        char pattern[] = "/tmp/korvel-gfx-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
    }
    // Copies a file of the source tree's resources folder in under the same name.
    void copyResource(const std::string& name) const {
        std::filesystem::copy_file(resource(name), path_ / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    static std::filesystem::path resource(const std::string& name) {
        return std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / name;
    }
    static std::string readFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// The sixteen shader files of the scene's eight programs, in ascending byte order.
inline const char* const SCENE_SHADER_FILES[] = {
    "sample_ashikhmin.frag", "sample_ashikhmin.vert",   "sample_cartoon.frag",
    "sample_cartoon.vert",   "sample_diffraction.frag", "sample_diffraction.vert",
    "sample_schlick.frag",   "sample_schlick.vert",     "sample_shader.frag",
    "sample_shader.vert",    "sample_texture.frag",     "sample_texture.vert",
    "sample_ward.frag",      "sample_ward.vert",        "shader.frag",
    "shader.vert",
};
