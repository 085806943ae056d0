/*
 * Writes an MP4 video through an encoder loaded at run time from a separate shared module, feeding
 * it frames on a worker thread. The constructor checks the settings, opens the output file, asks
 * the module for an encoder, opens that encoder on a FileSink over the file and starts run().
 * submit hands frames to run() through a queue of at most one frame, guarded by mutex_ and
 * signalled through changed_; used buffers come back through takeBuffer. finish drains the queue,
 * ends the stream and commits the file, while cancel and the destructor stop the worker and drop
 * the file. The first failure is kept in result_.
 */
#include "videoWriter.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "paths.h"

namespace {

// The encoder module beside the program: lib/korvel/ under the folder that holds the program's
// folder, which is the same in the build (build/bin, build/tests) and once installed (/usr/bin).
std::string encoderModulePath() {
    std::error_code error;
    // /proc/self/exe names the running program. For /usr/bin/app, the module path is built under
    // /usr/lib.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "";
    return (self.parent_path().parent_path() / "lib" / "korvel" / "korvel-h264.so").string();
}

struct LoadedModule {
    MakeVideoEncoderFunction make = nullptr;
    VideoLibrariesFunction libraries = nullptr;
    std::string failure;
};

// Loaded once, on the first video, and kept for the program's life.
const LoadedModule& encoderModule() {
    // A function-local static is initialised once, even when several threads reach it at the same
    // time. The handle is never closed, so the function pointers stay valid.
    static const LoadedModule module = [] {
        LoadedModule m;
        const std::string path = encoderModulePath();
        void* handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            m.failure = "the video encoder " + (path.empty() ? "korvel-h264.so" : path) +
                        " cannot be loaded" + (why ? std::string(": ") + why : "");
            return m;
        }
        m.make =
            reinterpret_cast<MakeVideoEncoderFunction>(dlsym(handle, KORVEL_MAKE_VIDEO_ENCODER));
        // A module without the list function can still make encoders. In that case libraries stays
        // null, and videoLibraryVersions reports the list as not loaded.
        if (!m.make) m.failure = "the video encoder " + path + " has no entry point";
        m.libraries =
            reinterpret_cast<VideoLibrariesFunction>(dlsym(handle, KORVEL_VIDEO_LIBRARIES));
        return m;
    }();
    return module;
}

// The encoder writes through the OutputFile, so the temporary file and its rename are the same
// as for every other file the program saves.
class FileSink : public VideoSink {
  public:
    explicit FileSink(OutputFile& file) : file_(file) {}
    bool write(const unsigned char* data, std::size_t size) override {
        return file_.write(data, size);
    }
    std::int64_t seek(std::int64_t offset, int whence) override {
        std::FILE* stream = file_.stream();
        if (fseeko(stream, offset, whence) != 0) return -1;
        return ftello(stream);
    }

  private:
    OutputFile& file_;
};

}  // namespace

std::vector<std::pair<std::string, std::string>> videoLibraryVersions() {
    const LoadedModule& module = encoderModule();
    if (!module.libraries)
        return {{"FFmpeg", "(not loaded: " +
                               (module.failure.empty() ? "no list of libraries" : module.failure) +
                               ")"}};
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream lines(module.libraries());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tab = line.find('\t');
        // Lines without a tab are skipped. The line "libx\t1.2" becomes the pair ("libx", "1.2").
        if (tab != std::string::npos) out.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return out;
}

bool isVideoName(const std::string& name) {
    return lowerExtensionOf(name) == ".mp4";
}

// ---- VideoWriter ----------------------------------------------------------------------------

VideoWriter::VideoWriter(const std::string& path, const VideoSettings& settings)
    : settings_(settings) {
    // Each early return leaves the worker unstarted, so submit refuses frames and status reports
    // the reason.
    if (settings.width < 1 || settings.height < 1 || settings.framesPerSecond < 1) {
        result_ = Result::failure("the video needs a size and a frame rate");
        return;
    }
    if (settings.crf < MIN_VIDEO_CRF || settings.crf > MAX_VIDEO_CRF) {
        result_ = Result::failure("the quality (CRF) " + std::to_string(settings.crf) +
                                  " is out of range (0 to 51)");
        return;
    }
    file_ = std::make_unique<OutputFile>(path);
    if (!file_->isOpen()) {
        result_ = file_->result();
        file_.reset();
        return;
    }
    const LoadedModule& module = encoderModule();
    // A null result is taken to mean a module of another build that refuses this interface
    // version.
    if (module.make) encoder_.reset(module.make(VIDEO_ENCODER_INTERFACE));
    if (!encoder_) {
        fail(module.make ? "the video encoder module is of another build" : module.failure);
        file_.reset();
        return;
    }
    sink_ = std::make_unique<FileSink>(*file_);
    if (const Result opened = encoder_->open(*sink_, settings); !opened) {
        fail(opened.reason);
        // The encoder is released before the file, since it was opened on the sink that writes
        // into that file.
        encoder_.reset();
        file_.reset();
        return;
    }
    worker_ = std::thread(&VideoWriter::run, this);
}

VideoWriter::~VideoWriter() {
    cancel();
}

void VideoWriter::fail(const std::string& reason) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the first failure is kept, and later ones are dropped.
    if (!result_.ok) return;
    // The device's own reason (a full disk) is the one worth showing.
    if (file_ && !file_->result().ok)
        result_ = file_->result();
    else
        result_ = Result::failure(reason);
}

Result VideoWriter::status() {
    std::lock_guard<std::mutex> lock(mutex_);
    return result_;
}

int VideoWriter::framesEncoded() {
    std::lock_guard<std::mutex> lock(mutex_);
    return encoded_;
}

std::vector<unsigned char> VideoWriter::takeBuffer() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The result is empty until some frame has been encoded, and the caller then supplies its own
    // buffer.
    if (spare_.empty()) return {};
    std::vector<unsigned char> buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
}

bool VideoWriter::submit(std::vector<unsigned char> rgb) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!result_.ok || !worker_.joinable() || stopping_) return false;
    // For example, a 640 × 480 frame must be exactly 921600 bytes, three per pixel.
    if (rgb.size() != static_cast<std::size_t>(settings_.width) * settings_.height * 3) {
        // fail takes the mutex itself, so the lock is released first.
        lock.unlock();
        fail("a frame is not the video's size");
        return false;
    }
    // The converter's vector code reads a little past a row's end, so the last row needs room
    // after it. Buffers come back through takeBuffer, so this copies only the first few.
    if (rgb.capacity() < rgb.size() + 64) {
        std::vector<unsigned char> roomy;
        roomy.reserve(rgb.size() + 64);
        roomy.assign(rgb.begin(), rgb.end());
        rgb.swap(roomy);
    }
    // One frame waits while one is encoded: enough to keep both threads busy.
    changed_.wait(lock, [&] { return queue_.empty() || !result_.ok; });
    if (!result_.ok) return false;
    queue_.push_back(std::move(rgb));
    changed_.notify_all();
    return true;
}

void VideoWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return !queue_.empty() || stopping_ || done_; });
        // Waking to an empty queue means finish set done_ and every submitted frame is encoded.
        // stopping_ ends the loop even with a frame still queued.
        if (stopping_ || queue_.empty() || !result_.ok) break;
        std::vector<unsigned char> rgb = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // The encoder runs without the lock, so submit can queue the next frame in the meantime.
        // busy_ marks the frame in hand.
        lock.unlock();
        if (const Result added = encoder_->add(rgb); !added) fail(added.reason);
        lock.lock();
        busy_ = false;
        if (result_.ok) ++encoded_;
        // The buffer is kept for takeBuffer, so its extra capacity is reused.
        spare_.push_back(std::move(rgb));
        changed_.notify_all();
        if (!result_.ok) break;
    }
    // Clearing the queue and notifying wakes a submit that is still waiting for the queue to
    // empty.
    queue_.clear();
    changed_.notify_all();
}

void VideoWriter::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Dropping the queued frame makes the worker end after the frame it is encoding, and join
        // waits for that.
        queue_.clear();
        changed_.notify_all();
    }
    if (worker_.joinable()) worker_.join();
}

Result VideoWriter::finish() {
    if (worker_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // done_ lets the worker encode the frame still queued before it exits.
            done_ = true;
            changed_.notify_all();
        }
        worker_.join();
    }
    if (!encoder_ || !file_) {
        const Result r = status();
        // A second call finds the encoder and file gone and reports that, unless a failure was
        // recorded earlier.
        return r.ok ? Result::failure("the video was already ended") : r;
    }
    // end writes the container's index through the file, so it comes before commit. Both steps run
    // only while the status is still good.
    if (status().ok) {
        if (const Result ended = encoder_->end(); !ended) fail(ended.reason);
    }
    encoder_.reset();
    if (status().ok) {
        const Result committed = file_->commit();
        if (!committed.ok) fail(committed.reason);
    }
    file_.reset();
    return status();
}

void VideoWriter::cancel() {
    // stop joins the worker before the encoder and file are destroyed, since run calls the
    // encoder.
    stop();
    encoder_.reset();
    file_.reset();  // removes the temporary file
}
