// Encodes and writes movie frames on worker threads, so that drawing the next frames overlaps
// with compressing the last ones (compression is the larger part of a frame's cost). As many
// frames wait as there are workers; the next one waits for room. Only the pixels cross threads;
// all toolkit and OpenGL work stays on the user-interface thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "result.h"

class FrameWriter {
  public:
    // Writes one frame (w x h RGB, bottom row first) under `name`; a failure when it cannot.
    using Encoder = std::function<Result(const std::string& name, const std::vector<unsigned char>&,
                                         int w, int h)>;

    // Each worker runs `prepare`, when given, as it starts and before it takes a frame (readying
    // its encoder while the first frame is being drawn). `frames`, when known, caps the workers:
    // a worker more than frames to write only costs its start and its memory.
    explicit FrameWriter(Encoder encode, std::function<void()> prepare = nullptr, long frames = 0);
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // A buffer for the next frame's pixels: one a written frame gave back, when there is one.
    // Reusing them spares the page faults of a fresh megabyte per frame.
    std::vector<unsigned char> takeBuffer();
    // Queues one read-back frame (w x h RGB, bottom row first) to be written under `name`.
    void submit(std::string name, std::vector<unsigned char> pixels, int w, int h);
    // Waits until every queued frame has been written.
    void finish();
    // How the frames went: success, or the failure of the earliest submitted frame that could not
    // be written, naming that frame.
    Result outcome();

  private:
    struct Frame {
        std::string name;
        std::vector<unsigned char> pixels;
        int w, h;
        long index;  // submission order
    };
    void run();

    Encoder encode_;
    std::function<void()> prepare_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Frame> queue_;
    std::vector<std::vector<unsigned char>> spare_;
    int busy_ = 0;
    bool stopping_ = false;
    long submitted_ = 0;
    long failedIndex_ = -1;
    Result outcome_;
    std::vector<std::thread> workers_;
};
