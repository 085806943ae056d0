#include "frameFile.h"

#include <utility>

#include "frameWriter.h"

FrameFileWriter::FrameFileWriter(ImageFormat format, int quality) {
    writer_ = std::make_unique<FrameWriter>(
        [format, quality](const std::string& path, const std::vector<unsigned char>& rgb, int w,
                          int h, const std::string&,
                          int) { return writeImage(path, rgb.data(), w, h, format, quality); });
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
    return Result::failure(failed + ": " + writer_->firstFailureReason());
}
