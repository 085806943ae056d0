// The encoding half of a video file, behind a plain interface: FFmpeg's libraries and the
// hundred-odd libraries they bring are loaded from a module of their own (korvel-h264.so) only
// when a video is written. A program that writes images only, such as a farm task rendering one
// frame, never pays for loading them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "result.h"

// The constant rate factor: lower is better and larger; 18 is close to what the eye can tell.
constexpr int DEFAULT_VIDEO_CRF = 18;
constexpr int MIN_VIDEO_CRF = 0;
constexpr int MAX_VIDEO_CRF = 51;

struct VideoSettings {
    int width = 0;  // of the frames given; the video's own is evenPadded
    int height = 0;
    int framesPerSecond = 24;
    int crf = DEFAULT_VIDEO_CRF;
};

// yuv420p halves the colour planes, so a video's sides are even: an odd side gets one more
// pixel, a copy of the last column or row.
inline int evenPadded(int side) {
    return side + (side & 1);
}

// Where the encoded bytes go (the writer's temporary file).
class VideoSink {
  public:
    virtual ~VideoSink() = default;
    virtual bool write(const unsigned char* data, std::size_t size) = 0;
    // As fseeko then ftello, whence one of SEEK_SET, SEEK_CUR, SEEK_END; -1 on failure.
    virtual std::int64_t seek(std::int64_t offset, int whence) = 0;
};

// One H.264 stream in an MP4 container. Every call says whether it went well, and why not.
class VideoEncoder {
  public:
    virtual ~VideoEncoder() = default;
    virtual Result open(VideoSink& sink, const VideoSettings& settings) = 0;
    // rgb: width x height RGB bytes, rows packed, bottom row first, with 64 bytes of room after.
    virtual Result add(const std::vector<unsigned char>& rgb) = 0;
    // Ends the stream and writes the container's index.
    virtual Result end() = 0;
};

// The module's one entry point, and the version of this interface it was built with: a module
// of another build is refused rather than called.
constexpr int VIDEO_ENCODER_INTERFACE = 2;
extern "C" {
using MakeVideoEncoderFunction = VideoEncoder* (*)(int interfaceVersion);
}
#define KORVEL_MAKE_VIDEO_ENCODER "korvelMakeVideoEncoder"

// The module also names the libraries it runs on, as found at run time: one "name\tversion" line
// each (libavcodec and its companions, and the H.264 encoder libavcodec uses).
extern "C" {
using VideoLibrariesFunction = const char* (*)();
}
#define KORVEL_VIDEO_LIBRARIES "korvelVideoLibraries"
