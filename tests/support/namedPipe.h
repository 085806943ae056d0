// A named pipe in the current directory, for readers that must not wait for a writer. Should the
// code under test wait in open() after all, a writer comes after ten seconds, so that the test
// fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class NamedPipe {
  public:
    explicit NamedPipe(const std::string& name) : name_(name) {
        created_ = mkfifo(name.c_str(), 0600) == 0;
        watcher_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!changed_.wait_for(lock, std::chrono::seconds(10), [this] { return returned_; })) {
                rescued_ = true;
                int fd = open(name_.c_str(), O_WRONLY);
                if (fd >= 0) close(fd);
            }
        });
    }
    ~NamedPipe() {
        callReturned();
        watcher_.join();
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool created() const { return created_; }
    // Call when the code under test came back; true when it had to be rescued by a writer.
    bool callReturned() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            returned_ = true;
        }
        changed_.notify_all();
        std::lock_guard<std::mutex> lock(mutex_);
        return rescued_;
    }

  private:
    std::string name_;
    bool created_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool returned_ = false;
    bool rescued_ = false;
    std::thread watcher_;
};
