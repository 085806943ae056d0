// A movie written as one video file: H.264 in yuv420p, in an MP4 container, through FFmpeg's
// libraries, loaded from a module on the first video (videoEncoder.h). Frames arrive as read back
// from OpenGL and are converted and encoded on a worker thread of its own, so that drawing the
// next frame overlaps with encoding the last one.
//
// The file is written whole or not at all: the bytes go to a temporary file beside the target
// (OutputFile), which takes the target's name only when finish has ended the stream and every
// byte is on the device. A failure, a cancel or a writer that is simply dropped leaves no video
// behind and the file that was there before untouched.
//
// The frames' times are the caller's: frame n of the stream is shown at n / fps, whatever time of
// the animation it was drawn at.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "outputFile.h"
#include "videoEncoder.h"

// Whether the file name asks for a video: ".mp4" in any case.
bool isVideoName(const std::string& name);

// FFmpeg's libraries and the H.264 encoder the videos are written with (name, version), as the
// encoder module finds them; loads the module. One entry saying why when it cannot be loaded.
std::vector<std::pair<std::string, std::string>> videoLibraryVersions();

// ---- VideoWriter

class VideoWriter {
  public:
    // Opens the temporary file and the encoder; a failure shows in status() and every later call
    // does nothing.
    VideoWriter(const std::string& path, const VideoSettings& settings);
    // Without finish, the same as cancel.
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // A buffer for the next frame's pixels, one an encoded frame gave back when there is one.
    std::vector<unsigned char> takeBuffer();
    // Queues the next frame: width x height RGB bytes, rows packed, bottom row first. Waits while
    // the worker is still busy with earlier frames. False, queueing nothing, once anything failed.
    bool submit(std::vector<unsigned char> rgb);
    // Encodes what is queued, ends the stream and puts the file in place of the target. The
    // first failure, or success.
    Result finish();
    // Stops at once: the temporary file goes, the target stays as it was.
    void cancel();
    // The first failure so far (opening, encoding, writing), or success.
    Result status();
    // Frames encoded so far.
    int framesEncoded();

  private:
    void run();
    void fail(const std::string& reason);
    void stop();

    VideoSettings settings_;
    std::unique_ptr<OutputFile> file_;
    std::unique_ptr<VideoSink> sink_;
    std::unique_ptr<VideoEncoder> encoder_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<unsigned char>> queue_;
    std::vector<std::vector<unsigned char>> spare_;
    bool busy_ = false;
    bool stopping_ = false;
    bool done_ = false;
    int encoded_ = 0;
    Result result_;
    std::thread worker_;
};
