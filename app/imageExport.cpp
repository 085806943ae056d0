// Read-back frames written as PNG or JPEG files, and the names of movie frames.
#include "imageExport.h"

#include <CImg.h>

#include <cstdio>
#include <stdexcept>

namespace {

// The image library writes into our own stream so that every write error, the close included,
// is seen: a frame that silently lost its end would be worse than one reported missing.
class ImageFile {
  public:
    explicit ImageFile(const std::string& name) : file_(std::fopen(name.c_str(), "wb")) {
        if (!file_) throw std::runtime_error("cannot create " + name);
    }
    ~ImageFile() {
        if (file_) std::fclose(file_);
    }
    std::FILE* get() { return file_; }
    void close() {
        bool failed = std::ferror(file_) != 0;
        failed |= std::fclose(file_) != 0;
        file_ = nullptr;
        if (failed) throw std::runtime_error("write error");
    }

  private:
    std::FILE* file_;
};

}  // namespace

void saveRgbImage(const std::string& name, const unsigned char* buffer, int w, int h,
                  const std::string& extension, int quality) {
    if (extension != ".jpg" && extension != ".png") return;

    // Quiet mode: failures come back as exceptions, nothing is printed.
    cimg_library::cimg::exception_mode(0);
    cimg_library::CImg<unsigned char> image(w, h, 1, 3);
    unsigned char* red = image.data(0, 0, 0, 0);
    unsigned char* green = image.data(0, 0, 0, 1);
    unsigned char* blue = image.data(0, 0, 0, 2);
    for (int i = 0; i < h; ++i) {
        const unsigned char* row = buffer + static_cast<size_t>(h - 1 - i) * w * 3;
        size_t out = static_cast<size_t>(i) * w;
        for (int j = 0; j < w; ++j) {
            red[out + j] = row[3 * j];
            green[out + j] = row[3 * j + 1];
            blue[out + j] = row[3 * j + 2];
        }
    }

    ImageFile file(name);
    if (extension == ".jpg") {
        unsigned int q = quality < 0 ? 0u : static_cast<unsigned int>(quality);
        image.save_jpeg(file.get(), q);
    } else {
        image.save_png(file.get());
    }
    file.close();
}

std::string movieFrameName(const std::string& base, int number, const std::string& extension) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return base + digits + extension;
}

void splitExtension(const std::string& name, std::string& base, std::string& extension) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        base = name;
        extension.clear();
    } else {
        base = name.substr(0, dot);
        extension = name.substr(dot);
    }
}
