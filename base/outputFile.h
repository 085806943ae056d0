// Saving a file so that a failure never costs the previous one: the bytes go to a temporary file
// beside the target, which takes the target's place only after every write, the flush to the
// device and the close have succeeded. A symbolic link is followed and the file it names is
// replaced (the link stays a link); a target that exists and is not a regular file (a device, a
// FIFO, a folder) is refused. Failures come back with the reason, for the caller to show. An
// interrupt never leaves the temporary file behind while InterruptCleanup is in force, and a
// successful save removes what killed saves left in its folder (temporaryFiles.h).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "result.h"

// ---- OutputFile

class PendingTemporary;

class OutputFile {
  public:
    // Opens the temporary file for `path`; see isOpen and result. With syncToDevice the data is
    // on the device before the rename, so that not even a crash can leave a short file in the
    // target's place; without it the target is still replaced only once the file is complete.
    explicit OutputFile(const std::string& path, bool syncToDevice = true);
    // Removes the temporary file unless commit has put it in place.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // The open stream, for libraries that write to one; null when not open.
    std::FILE* stream() const { return file_; }
    // Writes size bytes; false after the first failure, which commit then reports.
    bool write(const void* data, std::size_t size);
    // Everything commit does but the rename: flushes, syncs, gives the file its permissions and
    // closes it. The target is not touched; on a failure the temporary file is removed. Files
    // that go together (a .gltf and its .bin) are each finished before the first is renamed.
    Result finishWriting();
    // Finishes writing (unless done already) and renames the file over the target. On any
    // failure (this one or an earlier write's) the temporary file is removed and the target is
    // left as it was.
    Result commit();
    // The first failure so far (opening, writing), or success.
    const Result& result() const { return result_; }

  private:
    void fail(int error);
    void discard();

    std::string target_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<PendingTemporary> pending_;
    bool syncToDevice_;
    bool written_ = false;  // finished, waiting for its rename
    Result result_;
};

// The process's file-creation mask (umask), read without changing it: other threads may be
// creating files meanwhile.
mode_t fileCreationMask();

// Writes contents to path through an OutputFile.
Result replaceFileContents(const std::string& path, const std::string& contents);

// ---- Seam for tests

// How the temporary file beside a target is created (named in temporaryName); tests replace it
// to simulate a full device.
using TemporaryFileOpener = std::FILE* (*)(const std::string& target, std::string& temporaryName);
extern TemporaryFileOpener temporaryFileOpener;
std::FILE* openTemporaryBeside(const std::string& target, std::string& temporaryName);
// How the finished file gets its permissions (fchmod); tests replace it to make that fail.
using FileModeSetter = int (*)(int fd, mode_t mode);
extern FileModeSetter setFileMode;
