// One rendered frame written as an image file, whole or not at all: the image goes to a temporary
// file in the same folder, which is renamed over the name only when every byte has been written,
// so an interrupted or retried render never leaves a truncated frame behind.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "renderOptions.h"

// rgb: w x h RGB bytes, bottom row first, as read back. False, with the reason, on failure.
bool writeFrameFile(const std::string& path, const std::vector<unsigned char>& rgb, int w, int h,
                    ImageFormat format, int quality, std::string& error);

class FrameWriter;

// Frames written as files (writeFrameFile) on worker threads, so that encoding overlaps with
// drawing the next frames.
class FrameFileWriter {
  public:
    FrameFileWriter(ImageFormat format, int quality);
    ~FrameFileWriter();

    // Queues a frame (waits while the workers are all busy). False, queueing nothing, once a
    // frame has failed.
    bool submit(const std::string& path, const std::vector<unsigned char>& rgb, int w, int h);
    // Waits until every queued frame is written. False, with the first failed frame's path and
    // the reason, when one could not be.
    bool finish(std::string& failedPath, std::string& reason);

  private:
    std::mutex mutex_;
    std::map<std::string, std::string> reasons_;
    std::unique_ptr<FrameWriter> writer_;
};

// While it lives, an interrupting signal (SIGINT, SIGTERM, SIGHUP) first removes the temporary
// file of a frame being written, then ends the program as the signal would have.
class InterruptCleanup {
  public:
    InterruptCleanup();
    ~InterruptCleanup();
    InterruptCleanup(const InterruptCleanup&) = delete;
    InterruptCleanup& operator=(const InterruptCleanup&) = delete;
};
