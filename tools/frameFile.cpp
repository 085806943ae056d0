#include "frameFile.h"

#include <stdexcept>
#include <utility>

#include "frameWriter.h"

FrameFileWriter::FrameFileWriter(ImageFormat format, int quality) {
    writer_ = std::make_unique<FrameWriter>(
        [this, format, quality](const std::string& path, const std::vector<unsigned char>& rgb,
                                int w, int h, const std::string&, int) {
            const Result written = writeImage(path, rgb.data(), w, h, format, quality);
            if (written) return;
            std::lock_guard<std::mutex> lock(mutex_);
            reasons_[path] = written.reason;
            throw std::runtime_error(written.reason);
        });
}

FrameFileWriter::~FrameFileWriter() = default;

bool FrameFileWriter::submit(const std::string& path, const std::vector<unsigned char>& rgb, int w,
                             int h) {
    if (!writer_->firstFailure().empty()) return false;
    std::vector<unsigned char> pixels = writer_->takeBuffer();
    pixels.assign(rgb.begin(), rgb.end());
    writer_->submit(path, std::move(pixels), w, h, "", 0);
    return true;
}

Result FrameFileWriter::finish() {
    writer_->finish();
    const std::string failed = writer_->firstFailure();
    if (failed.empty()) return Result::success();
    std::lock_guard<std::mutex> lock(mutex_);
    return Result::failure(failed + ": " + reasons_[failed]);
}
