#include "frameWriter.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

const int WORKER_NICENESS = 10;

size_t workerCount(long frames) {
    const unsigned cores = std::thread::hardware_concurrency();
    size_t count = std::max(1u, std::min(cores, 4u));
    if (frames > 0) count = std::min(count, static_cast<size_t>(frames));
    return count;
}

}  // namespace

FrameWriter::FrameWriter(Encoder encode, std::function<void()> prepare, long frames)
    : encode_(std::move(encode)), prepare_(std::move(prepare)) {
    for (size_t i = 0; i < workerCount(frames); ++i) workers_.emplace_back([this] { run(); });
}

FrameWriter::~FrameWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void FrameWriter::submit(std::string name, std::vector<unsigned char> pixels, int w, int h) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < workers_.size(); });
    queue_.push_back({std::move(name), std::move(pixels), w, h, submitted_++});
    changed_.notify_all();
}

std::vector<unsigned char> FrameWriter::takeBuffer() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (spare_.empty()) return {};
    std::vector<unsigned char> buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
}

void FrameWriter::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

Result FrameWriter::outcome() {
    std::lock_guard<std::mutex> lock(mutex_);
    return outcome_;
}

void FrameWriter::run() {
    // Below the drawing thread: it never waits for the cores while frames are being compressed,
    // so the window stays responsive and the next frames are ready when a worker is free.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), WORKER_NICENESS);
    if (prepare_) prepare_();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, nothing left
        Frame frame = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        // Frames after a failed one are not written: the rendering is being stopped.
        bool skip = failedIndex_ >= 0 && frame.index > failedIndex_;
        changed_.notify_all();
        lock.unlock();

        Result written;
        if (!skip) written = encode_(frame.name, frame.pixels, frame.w, frame.h);

        lock.lock();
        if (!written && (failedIndex_ < 0 || frame.index < failedIndex_)) {
            failedIndex_ = frame.index;
            outcome_ = written.about(frame.name);
        }
        // At most one buffer per frame that can be in flight: queued, being written, being drawn.
        if (spare_.size() < 2 * workers_.size() + 1) spare_.push_back(std::move(frame.pixels));
        --busy_;
        changed_.notify_all();
    }
}
