#include "temporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace {

// ---- Whose files: this machine, this boot and this PID namespace

constexpr std::size_t MAX_HOST_LENGTH = 64;
constexpr std::size_t SCOPE_LENGTH = 16;
constexpr std::size_t RANDOM_LENGTH = 6;
const char NAME_CHARACTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

struct Identity {
    std::string host;
    std::string scope;
    // Without the boot or the namespace no file can be proved this scope's: nothing is swept.
    bool known = false;
};

std::string hexOf(std::uint64_t value) {
    char text[SCOPE_LENGTH + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

const Identity& identity() {
    static const Identity self = [] {
        Identity id;
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
        for (const char* c = host; *c && id.host.size() < MAX_HOST_LENGTH; ++c) {
            const bool plain =
                std::isalnum(static_cast<unsigned char>(*c)) || *c == '.' || *c == '-' || *c == '_';
            id.host += plain ? *c : '_';
        }
        if (id.host.empty()) id.host = "host";
        std::string boot;
        std::ifstream("/proc/sys/kernel/random/boot_id") >> boot;
        char ns[64] = {};
        const ssize_t n = readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
        id.known = !boot.empty() && n > 0;
        std::uint64_t h = 14695981039346656037ull;
        for (unsigned char c : boot + "|" + std::string(ns, n > 0 ? std::size_t(n) : 0)) {
            h ^= c;
            h *= 1099511628211ull;
        }
        id.scope = hexOf(id.known ? h : 0);
        return id;
    }();
    return self;
}

struct NameFields {
    std::string host, scope;
    long long pid = 0;
};

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// PREFIX HOST-PID-SCOPE-XXXXXX, read from the right: a host name may hold '-'.
bool parseName(const std::string& name, NameFields& fields) {
    const std::size_t prefix = std::strlen(TEMPORARY_PREFIX);
    // At least a one-letter host and a one-digit process id.
    if (name.compare(0, prefix, TEMPORARY_PREFIX) != 0 ||
        name.size() < prefix + 4 + SCOPE_LENGTH + 1 + RANDOM_LENGTH)
        return false;
    std::size_t end = name.size() - RANDOM_LENGTH;
    for (std::size_t i = end; i < name.size(); ++i)
        if (!std::strchr(NAME_CHARACTERS, name[i])) return false;
    if (name[--end] != '-') return false;
    for (std::size_t i = end - SCOPE_LENGTH; i < end; ++i)
        if (!isHex(name[i])) return false;
    fields.scope = name.substr(end - SCOPE_LENGTH, SCOPE_LENGTH);
    end -= SCOPE_LENGTH;
    if (name[--end] != '-') return false;
    const std::size_t dash = name.rfind('-', end - 1);
    if (dash == std::string::npos || dash <= prefix || end - dash - 1 > 10 || end == dash + 1)
        return false;
    fields.pid = 0;
    for (std::size_t i = dash + 1; i < end; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        fields.pid = fields.pid * 10 + (name[i] - '0');
    }
    fields.host = name.substr(prefix, dash - prefix);
    return fields.pid > 0;
}

// ---- The files being written, and the end signals

// Creation and the end take turns: the end holds this for good, so that nothing is created
// after the files being written are removed.
std::mutex registryMutex;
std::map<const PendingTemporary*, std::string> registry;
std::atomic<bool> interrupted{false};

const int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                              SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};
constexpr int ENDING_SIGNAL_COUNT = sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0];
struct sigaction previous[ENDING_SIGNAL_COUNT];
bool installed[ENDING_SIGNAL_COUNT];
int wakePipe[2] = {-1, -1};
std::mutex setupMutex;
int cleanupUsers = 0;
// Never destroyed: a program that exits while one InterruptCleanup lives must not be stopped by
// a joinable thread's destructor.
std::thread* cleanupThread = nullptr;

[[noreturn]] void waitForTheEnd() {
    for (;;) pause();
}

// Records the signal and wakes the cleanup thread: all a handler may do, and all it does.
extern "C" void wakeTheCleanup(int signal) {
    const int saved = errno;
    interrupted = true;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &byte, 1);
    errno = saved;
}

void cleanupLoop() {
    for (;;) {
        unsigned char signal = 0;
        const ssize_t n = ::read(wakePipe[0], &signal, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || signal == 0) return;  // the last InterruptCleanup went
        removeTemporariesForEnd();
        std::signal(signal, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        raise(signal);
        _exit(128 + signal);  // a signal whose default is not to end: end as if it were
    }
}

}  // namespace

// ---- Names --------------------------------------------------------------------------------

std::string newTemporaryName(const std::string& folder) {
    thread_local std::mt19937_64 random(std::random_device{}() ^ (std::uint64_t(getpid()) << 32) ^
                                        std::hash<std::thread::id>()(std::this_thread::get_id()));
    std::string name = folder + "/" + TEMPORARY_PREFIX + identity().host + "-" +
                       std::to_string(getpid()) + "-" + identity().scope + "-";
    for (std::size_t i = 0; i < RANDOM_LENGTH; ++i)
        name += NAME_CHARACTERS[random() % (sizeof NAME_CHARACTERS - 1)];
    return name;
}

bool isTemporaryName(const std::string& fileName) {
    NameFields fields;
    return parseName(fileName, fields);
}

// ---- PendingTemporary -------------------------------------------------------------------

PendingTemporary::~PendingTemporary() {
    std::lock_guard<std::mutex> lock(registryMutex);
    registry.erase(this);
}

std::FILE* PendingTemporary::create(std::string& name,
                                    const std::function<std::FILE*(std::string&)>& open) {
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        if (!interrupted) {
            registry[this] = name;
            std::FILE* file = open(name);
            if (file)
                registry[this] = name;
            else
                registry.erase(this);
            return file;
        }
    }
    // The program is ending by a signal: this writer waits for that end instead of reporting
    // a failed write, which would end it another way first.
    waitForTheEnd();
}

void waitIfInterrupted() {
    if (interrupted) waitForTheEnd();
}

// ---- The end ------------------------------------------------------------------------------

void removeTemporariesForEnd() {
    interrupted = true;
    // Held for good: whoever creates a file waits for the end from here on.
    registryMutex.lock();
    for (const auto& file : registry) ::unlink(file.second.c_str());
}

InterruptCleanup::InterruptCleanup() {
    std::lock_guard<std::mutex> lock(setupMutex);
    if (cleanupUsers++ > 0) return;
    if (::pipe2(wakePipe, O_CLOEXEC) != 0) {
        wakePipe[0] = wakePipe[1] = -1;
        return;
    }
    cleanupThread = new std::thread(cleanupLoop);
    struct sigaction action {};
    action.sa_handler = wakeTheCleanup;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < ENDING_SIGNAL_COUNT; ++i) {
        installed[i] = false;
        if (sigaction(ENDING_SIGNALS[i], nullptr, &previous[i]) != 0) continue;
        // A signal the caller chose to ignore (nohup, a background job) or handles itself is
        // left as it is.
        if ((previous[i].sa_flags & SA_SIGINFO) || previous[i].sa_handler != SIG_DFL) continue;
        installed[i] = sigaction(ENDING_SIGNALS[i], &action, nullptr) == 0;
    }
}

InterruptCleanup::~InterruptCleanup() {
    std::lock_guard<std::mutex> lock(setupMutex);
    if (--cleanupUsers > 0 || wakePipe[0] < 0) return;
    for (int i = 0; i < ENDING_SIGNAL_COUNT; ++i)
        if (installed[i]) sigaction(ENDING_SIGNALS[i], &previous[i], nullptr);
    // A signal that came before is being handled: the program ends by it.
    if (interrupted) waitForTheEnd();
    const unsigned char stop = 0;
    while (::write(wakePipe[1], &stop, 1) < 0 && errno == EINTR) {
    }
    cleanupThread->join();
    delete cleanupThread;
    cleanupThread = nullptr;
    ::close(wakePipe[0]);
    ::close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

// ---- Leftovers ----------------------------------------------------------------------------

void removeStaleTemporaries(const std::string& folder) {
    const Identity& self = identity();
    if (!self.known) return;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        NameFields fields;
        if (!parseName(entry->d_name, fields)) continue;
        // Another machine's, another boot's or another namespace's: nothing here says whether
        // its writer lives.
        if (fields.host != self.host || fields.scope != self.scope) continue;
        if (fields.pid == getpid() || ::kill(static_cast<pid_t>(fields.pid), 0) == 0 ||
            errno != ESRCH)
            continue;  // its writer lives, or might
        const std::string path = folder + "/" + entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held, named;
        // Only a file of the sweeping user, and no one holding its lock.
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
            flock(fd, LOCK_SH | LOCK_NB) == 0 && lstat(path.c_str(), &named) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
    closedir(dir);
}

void sweepStaleTemporaries(const std::string& folder) {
    static std::mutex mutex;
    static std::map<std::string, std::chrono::steady_clock::time_point> swept;
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto last = swept.find(folder);
        if (last != swept.end() && now - last->second < std::chrono::minutes(1)) return;
        swept[folder] = now;
    }
    removeStaleTemporaries(folder);
}
