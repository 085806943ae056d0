#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "frameWriter.h"

namespace {

constexpr int W = 32, H = 8;
constexpr size_t BYTES = size_t(W) * H * 3;

// Frame k: every byte k, so that a frame holding pixels of another is seen.
std::vector<unsigned char> frameOf(std::vector<unsigned char> buffer, int k) {
    buffer.assign(BYTES, static_cast<unsigned char>(k));
    return buffer;
}

}  // namespace

// The pixels of written frames are handed out again for the next ones; a frame's pixels must
// stay its own until it is written, however the workers take their turns.
TEST(FrameWriter, ReusedBuffersNeverChangeAFrameBeingWritten) {
    std::mutex mutex;
    std::map<std::string, std::vector<unsigned char>> written;
    FrameWriter writer(
        [&](const std::string& name, const std::vector<unsigned char>& pixels, int, int) {
            const std::vector<unsigned char> first = pixels;
            // Slow workers: the next frames are drawn while this one is still being written.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::lock_guard<std::mutex> lock(mutex);
            written[name] = first;
            if (pixels != first) written[name + " changed"] = pixels;
            return Result::success();
        });

    const int frames = 40;
    int reused = 0;
    for (int k = 0; k < frames; ++k) {
        std::vector<unsigned char> buffer = writer.takeBuffer();
        reused += buffer.capacity() >= BYTES;
        writer.submit("frame" + std::to_string(k), frameOf(std::move(buffer), k), W, H);
    }
    writer.finish();

    ASSERT_EQ(written.size(), static_cast<size_t>(frames)) << "a frame's pixels changed";
    for (int k = 0; k < frames; ++k)
        EXPECT_EQ(written["frame" + std::to_string(k)], frameOf({}, k)) << k;
    EXPECT_GT(reused, 0) << "no buffer came back";
    EXPECT_GE(writer.takeBuffer().capacity(), BYTES);
}

// After a failed frame, buffers still come back and the failure names the earliest frame.
TEST(FrameWriter, AFailedFrameIsReportedAndItsBufferComesBack) {
    FrameWriter writer([](const std::string& name, const std::vector<unsigned char>&, int, int) {
        if (name == "frame2" || name == "frame3") return Result::failure("disk full");
        return Result::success();
    });
    for (int k = 0; k < 6; ++k) writer.submit("frame" + std::to_string(k), frameOf({}, k), W, H);
    writer.finish();
    const Result outcome = writer.outcome();
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.file, "frame2");
    EXPECT_EQ(outcome.reason, "disk full");
    EXPECT_GE(writer.takeBuffer().capacity(), BYTES);
}

// Every frame is encoded by a worker that has already run the preparation, and a writer told how
// many frames come starts no more workers than that.
TEST(FrameWriter, WorkersPrepareBeforeTheirFirstFrameAndNeverOutnumberTheFrames) {
    for (long frames : {0L, 1L, 3L}) {
        SCOPED_TRACE(frames);
        std::mutex mutex;
        std::map<std::thread::id, int> prepared;  // preparations per worker
        std::map<std::thread::id, int> encoded;   // frames per worker
        int unprepared = 0;
        {
            FrameWriter writer(
                [&](const std::string&, const std::vector<unsigned char>&, int, int) {
                    std::lock_guard<std::mutex> lock(mutex);
                    unprepared += prepared.count(std::this_thread::get_id()) == 0;
                    ++encoded[std::this_thread::get_id()];
                    return Result::success();
                },
                [&] {
                    // A slow start: frames are queued before any worker is ready.
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    std::lock_guard<std::mutex> lock(mutex);
                    ++prepared[std::this_thread::get_id()];
                },
                frames);
            const int submitted = frames > 0 ? static_cast<int>(frames) : 6;
            for (int k = 0; k < submitted; ++k)
                writer.submit("frame" + std::to_string(k), frameOf({}, k), W, H);
            writer.finish();
            int total = 0;
            for (const auto& [worker, count] : encoded) total += count;
            EXPECT_EQ(total, submitted);
        }
        EXPECT_EQ(unprepared, 0);
        for (const auto& [worker, count] : prepared) EXPECT_EQ(count, 1);
        if (frames > 0) {
            EXPECT_LE(prepared.size(), static_cast<size_t>(frames));
        }
        EXPECT_GE(prepared.size(), 1u);
    }
}
