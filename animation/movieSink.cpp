/*
 * Sends a movie's read-back frames either to a FrameWriter, which writes numbered image files, or
 * to a VideoWriter, which appends them to one video file; MovieOutput.kind, as set by
 * movieOutputFor, decides which. The constructor creates the frame writer at once. The video
 * writer opens there only when the batch gives a size, otherwise on the first submit. submit
 * trades the caller's pixels for a recycled buffer and records the first and last frame names, and
 * status() merges writer failures with a frame that could not be drawn. A movie ends through
 * finish or stop, and the destructor calls stop when neither ran.
 */
#include "movieSink.h"

#include <cstdio>
#include <functional>
#include <utility>

#include "frameWriter.h"
#include "paths.h"
#include "statusMessages.h"
#include "videoWriter.h"

// ---- What a name asks for ---------------------------------------------------------------

const char* const MOVIE_EXTENSIONS_REASON = "unknown extension (use .png, .jpg, .jpeg or .mp4)";

// The 16-byte buffer holds any int. "%04d" pads only below four digits, so for "take.png" frame 7
// gives take0007.png and frame 12345 gives take12345.png.
std::string MovieOutput::frameName(int k) const {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", k);
    return withoutExtension(path) + digits + extensionOf(path);
}

// The video test comes first, so a video name never reaches imageFormatOf. Frames keep
// DEFAULT_JPEG_QUALITY, while a video gets DEFAULT_VIDEO_CRF in the same field.
std::optional<MovieOutput> movieOutputFor(const std::string& path) {
    MovieOutput output;
    output.path = path;
    if (isVideoName(path)) {
        output.kind = MovieKind::VIDEO;
        output.quality = DEFAULT_VIDEO_CRF;
        return output;
    }
    const auto format = imageFormatOf(path);
    if (!format) return std::nullopt;
    output.format = *format;
    return output;
}

// ---- The sink ---------------------------------------------------------------------------

MovieSink::MovieSink(MovieOutput output, int framesPerSecond, MovieBatch batch)
    : output_(std::move(output)), framesPerSecond_(framesPerSecond) {
    // frames_ stays null for a video, and every later method tells the two kinds apart by that.
    if (output_.kind == MovieKind::VIDEO) {
        if (batch.width > 0 && batch.height > 0) openVideo(batch.width, batch.height);
        return;
    }
    const ImageFormat format = output_.format;
    const int quality = output_.quality;
    // Without a size, prepare stays empty and the FrameWriter gets an empty function. The lambdas
    // capture copies of format and quality, not the sink.
    std::function<void()> prepare;
    if (batch.width > 0 && batch.height > 0)
        prepare = [format, quality, batch] {
            prepareImageEncoder(format, batch.width, batch.height, quality);
        };
    frames_ = std::make_unique<FrameWriter>(
        [format, quality](const std::string& name, const std::vector<unsigned char>& rgb, int w,
                          int h) { return writeImage(name, rgb.data(), w, h, format, quality); },
        std::move(prepare), batch.frames);
}

MovieSink::~MovieSink() {
    if (!ended_) stop();
}

void MovieSink::openVideo(int w, int h) {
    video_ = std::make_unique<VideoWriter>(output_.path,
                                           VideoSettings{w, h, framesPerSecond_, output_.quality});
}

// Returns an empty vector while the video is not yet open, so the first video frame's caller is
// left with nothing.
std::vector<unsigned char> MovieSink::takeBuffer() {
    if (frames_) return frames_->takeBuffer();
    return video_ ? video_->takeBuffer() : std::vector<unsigned char>();
}

bool MovieSink::submit(const std::string& name, std::vector<unsigned char>& rgb, int w, int h) {
    // Checked before any buffer moves, so a movie that has already failed leaves `rgb` untouched.
    if (ended_ || !status()) return false;
    // Handing the buffer on spares a copy and, on a first frame, a fresh megabyte's page faults.
    std::vector<unsigned char> pixels = takeBuffer();
    // After the swap, `pixels` holds the frame and `rgb` holds the spare buffer, or nothing.
    pixels.swap(rgb);
    if (frames_) {
        frames_->submit(name, std::move(pixels), w, h);
    } else {
        // The size is the one the frames really have, known with the first.
        if (!video_) openVideo(w, h);
        if (!video_->submit(std::move(pixels))) return false;
    }
    // Only counted frames are named; a rejected video frame returned before this line.
    if (taken_++ == 0) firstName_ = name;
    lastName_ = name;
    return true;
}

// drawing_ is true until the first failure, so only the first undrawable frame is kept. A video
// failure names the video file rather than the frame.
void MovieSink::failFrame(const std::string& name, const std::string& reason) {
    if (!drawing_) return;
    drawing_ = Result::failure(output_.kind == MovieKind::VIDEO ? output_.path : name, reason);
}

// Writer failures come before a drawing failure, and a video's failure is tagged with its path
// through about().
Result MovieSink::status() {
    if (frames_) {
        if (Result written = frames_->outcome(); !written) return written;
    } else if (video_) {
        if (Result written = video_->status(); !written) return written.about(output_.path);
    }
    return drawing_;
}

Result MovieSink::finish() {
    // A movie whose frame could not be drawn keeps no video of the frames before it.
    if (!drawing_ || ended_) return stop();
    ended_ = true;
    Result result = Result::success();
    if (frames_) {
        frames_->finish();
        result = frames_->outcome();
    }
    if (video_) {
        if (const Result written = video_->finish(); !written) result = written.about(output_.path);
    }
    return result;
}

Result MovieSink::stop() {
    Result result = Result::success();
    if (frames_) {
        frames_->finish();
        result = frames_->outcome();
    }
    if (video_) {
        // With a video, frames_ is null, so result is still success here and the video's failure
        // is taken.
        if (const Result written = video_->status(); !written && result)
            result = written.about(output_.path);
        video_->cancel();
    }
    ended_ = true;
    // A writer failure wins; otherwise drawing_ is returned, which is either success or the first
    // undrawable frame.
    return result ? drawing_ : result;
}

void MovieSink::flush() {
    // Only image frames have pending work to wait for.
    if (frames_) frames_->finish();
}

// ---- What the window says ---------------------------------------------------------------

std::string MovieSink::endStatus(bool cancelled, int total) const {
    // A video is named twice in framesWrittenStatus, as both its first and last file.
    if (output_.kind == MovieKind::VIDEO)
        return cancelled ? "Cancelled: the video was not kept"
                         : framesWrittenStatus(taken_, output_.path, output_.path);
    return cancelled ? cancelledStatus(taken_, total)
                     : framesWrittenStatus(taken_, firstName_, lastName_);
}

std::string MovieSink::failureAlert(const Result& failure) const {
    // Worded as the image's and the script's alerts: what failed, then the file and why.
    return std::string(output_.kind == MovieKind::VIDEO ? "Error saving the movie.\n"
                                                        : "Error saving the movie frame.\n") +
           failure.message();
}
