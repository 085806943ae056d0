// Where a movie's frames go, for the window's "Save Movie Frames" and korvel-cli render alike:
// numbered image files, encoded on worker threads (frameWriter.h), or one video file
// (videoWriter.h). What a chosen name asks for, which failure a movie reports and what the
// status line says when it ends are decided here, once. No toolkit, no OpenGL: the caller draws
// and reads back each frame and hands the pixels over.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imageWriter.h"
#include "result.h"

class FrameWriter;
class VideoWriter;

// ---- What a name asks for

enum class MovieKind { FRAMES, VIDEO };

constexpr int DEFAULT_JPEG_QUALITY = 95;

struct MovieOutput {
    std::string path;  // the chosen name (the video, or the frames' pattern)
    MovieKind kind = MovieKind::FRAMES;
    ImageFormat format = ImageFormat::PNG;  // of the frames
    int quality = DEFAULT_JPEG_QUALITY;     // JPEG quality, or the video's rate factor (CRF)

    // The window's frame k: the chosen name without its extension, k as "%04d", the extension
    // ("take.png" gives take0000.png, take0001.png, ...).
    std::string frameName(int k) const;
};

// What a name asks for by its extension, in any case: ".mp4" one video, ".png", ".jpg" or
// ".jpeg" frames in that format, each with its default quality. None for any other.
std::optional<MovieOutput> movieOutputFor(const std::string& path);
// Why movieOutputFor found nothing.
extern const char* const MOVIE_EXTENSIONS_REASON;

// ---- The sink

// What is known of a movie's frames before the first is drawn; zero where it is not.
struct MovieBatch {
    int width = 0, height = 0;
    long frames = 0;
};

class MovieSink {
  public:
    // With the batch's size the video is opened at once (a failure shows in status() before any
    // frame is drawn) and the frame workers ready their encoders for it while the first frame is
    // drawn; without it the video opens with the first frame, at that frame's size. With the
    // number of frames there are no more workers than frames.
    MovieSink(MovieOutput output, int framesPerSecond, MovieBatch batch = {});
    // Without finish or stop, the same as stop.
    ~MovieSink();
    MovieSink(const MovieSink&) = delete;
    MovieSink& operator=(const MovieSink&) = delete;

    const MovieOutput& output() const { return output_; }

    // Hands over one frame, w x h RGB bytes, bottom row first, as read back: written under
    // `name` (frames) or appended (video). The pixels are taken, not copied: `rgb` is left with a
    // spare buffer or nothing. False, taking nothing, once the movie has failed.
    bool submit(const std::string& name, std::vector<unsigned char>& rgb, int w, int h);
    // The frame `name` could not even be drawn: the movie fails with that reason.
    void failFrame(const std::string& name, const std::string& reason);
    // The first failure so far, as far as it is known yet, or success.
    Result status();

    // Waits for every frame handed over, ends the video and puts it in place.
    Result finish();
    // Ends the movie early: the frames handed over are still written and stay, the video is not
    // kept. Both return the movie's first failure, naming the file, or success.
    Result stop();
    // Waits until the frames handed over are on disk (the movie goes on).
    void flush();

    // Frames handed over so far.
    int framesTaken() const { return taken_; }

    // ---- What the window says when the movie ends
    // The status line after a movie that ended well ("Wrote 480 frames to take0000.png …
    // take0479.png", "Wrote 480 frames to take.mp4") or was cancelled ("Cancelled: 385 of 480
    // frames kept", "Cancelled: the video was not kept"); `total` is the frames it was to write.
    std::string endStatus(bool cancelled, int total) const;
    // The alert for a movie that failed: "Error saving the movie frame.\nFILE: REASON" for
    // frames, "Error saving the movie.\nFILE: REASON" for a video, as the image's alert says.
    std::string failureAlert(const Result& failure) const;

  private:
    void openVideo(int w, int h);
    // A written frame's buffer, when one came back.
    std::vector<unsigned char> takeBuffer();

    MovieOutput output_;
    int framesPerSecond_;
    std::unique_ptr<FrameWriter> frames_;
    std::unique_ptr<VideoWriter> video_;
    Result drawing_;  // a frame that could not be drawn
    bool ended_ = false;
    int taken_ = 0;
    std::string firstName_, lastName_;
};
