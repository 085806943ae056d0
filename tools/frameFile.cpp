/*
 * Wraps a FrameWriter whose job for each frame encodes the RGB bytes with writeImage in the chosen
 * format and quality, ignoring the writer's extra string and integer fields. submit swaps buffers
 * with the writer so the pixels move without a copy. finish waits for the workers and turns the
 * writer's outcome into a Result.
 */
#include "frameFile.h"

#include <utility>

#include "frameWriter.h"

FrameFileWriter::FrameFileWriter(ImageFormat format, int quality, FrameBatch batch) {
    std::function<void()> prepare;
    // Encoder preparation is passed only when both dimensions are known; otherwise the prepare
    // function stays empty.
    if (batch.width > 0 && batch.height > 0)
        prepare = [format, quality, batch] {
            prepareImageEncoder(format, batch.width, batch.height, quality);
        };
    writer_ = std::make_unique<FrameWriter>(
        [format, quality](const std::string& path, const std::vector<unsigned char>& rgb, int w,
                          int h, const std::string&,
                          int) { return writeImage(path, rgb.data(), w, h, format, quality); },
        std::move(prepare), batch.frames);
}

FrameFileWriter::~FrameFileWriter() = default;

bool FrameFileWriter::submit(const std::string& path, std::vector<unsigned char>& rgb, int w,
                             int h) {
    // After any frame has failed, no further frame is queued, and the caller's buffer is left
    // untouched.
    if (!writer_->outcome().result) return false;
    // Handing the buffer on spares a copy and, on a first frame, a fresh megabyte's page faults.
    std::vector<unsigned char> pixels = writer_->takeBuffer();
    // After the swap, rgb holds the recycled buffer (possibly empty) and pixels holds the frame
    // just drawn.
    pixels.swap(rgb);
    writer_->submit(path, std::move(pixels), w, h, "", 0);
    return true;
}

Result FrameFileWriter::finish() {
    writer_->finish();
    const FrameWriter::Outcome written = writer_->outcome();
    if (written.result) return Result::success();
    // For example, "out/f0007.png: No space left on device".
    return Result::failure(written.failedFrame + ": " + written.result.reason);
}
