// Rendered frames written as image files on worker threads, each whole or not at all: an image
// goes to a temporary file in the same folder and takes its name only when every byte has been
// written (writeImage), so an interrupted or retried render never leaves a truncated frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "imageWriter.h"
#include "result.h"
#include "temporaryFiles.h"

class FrameWriter;

// What is known of a render's frames before the first is drawn; zero where it is not.
struct FrameBatch {
    int width = 0, height = 0;
    long frames = 0;
};

// Frames written on worker threads, so that encoding overlaps with drawing the next frames.
class FrameFileWriter {
  public:
    // With the frames' size, the workers ready their encoders for it as they start, while the
    // first frame is being drawn; with their number, there are no more workers than frames.
    FrameFileWriter(ImageFormat format, int quality, FrameBatch batch = {});
    ~FrameFileWriter();

    // Queues a frame, w x h RGB bytes, bottom row first, as read back (waits while the workers
    // are all busy). The pixels are taken, not copied: `rgb` is left holding a spare buffer from
    // a written frame, or nothing, for the next frame to be read into. False, queueing nothing,
    // once a frame has failed.
    bool submit(const std::string& path, std::vector<unsigned char>& rgb, int w, int h);
    // Waits until every queued frame is written. A failure names the first frame that could not
    // be written and why ("path: reason").
    Result finish();

  private:
    std::unique_ptr<FrameWriter> writer_;
};
