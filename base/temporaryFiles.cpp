#include "temporaryFiles.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

static_assert(sizeof(sigset_t) <= 128, "PendingTemporary keeps a signal mask in 128 bytes");

namespace {

// ---- The files being written, for the signal handler, which may only read these and unlink.
// A slot is FREE, CREATING (the file may be coming into existence: the handler waits) or NAMED.
enum SlotState { FREE, CREATING, NAMED };
constexpr int SLOTS = 64;
char pendingNames[SLOTS][4096];
std::atomic<int> pendingState[SLOTS];
std::atomic<bool> interrupted{false};

const int INTERRUPTS[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[3];

void onInterrupt(int signal) {
    interrupted = true;
    for (int i = 0; i < SLOTS; ++i) {
        // The creating thread holds these signals back, so it is not this one: it goes on and
        // either names its file or gives up, soon.
        // Read once: a slot freed and taken again after `interrupted` was set creates nothing,
        // while a second read could miss the file it named a moment ago.
        int state;
        while ((state = pendingState[i]) == CREATING) {
        }
        if (state == NAMED) unlink(pendingNames[i]);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

sigset_t interruptSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : INTERRUPTS) sigaddset(&set, s);
    return set;
}

bool endsInSixNameCharacters(const std::string& name, std::size_t start) {
    if (name.size() != start + 6) return false;
    for (std::size_t i = start; i < name.size(); ++i) {
        const char c = name[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The files (device, inode) that some process has open: every descriptor of every process this
// user may look at.
std::set<std::pair<dev_t, ino_t>> heldFiles(const std::set<std::pair<dev_t, ino_t>>& wanted) {
    std::set<std::pair<dev_t, ino_t>> held;
    DIR* proc = opendir("/proc");
    if (!proc) return held;
    while (dirent* process = readdir(proc)) {
        if (process->d_name[0] < '0' || process->d_name[0] > '9') continue;
        const std::string fds = std::string("/proc/") + process->d_name + "/fd";
        DIR* dir = opendir(fds.c_str());
        if (!dir) continue;
        while (dirent* fd = readdir(dir)) {
            if (fd->d_name[0] == '.') continue;
            struct stat st;
            if (stat((fds + "/" + fd->d_name).c_str(), &st) != 0) continue;
            const auto id = std::make_pair(st.st_dev, st.st_ino);
            if (wanted.count(id)) held.insert(id);
        }
        closedir(dir);
    }
    closedir(proc);
    return held;
}

}  // namespace

bool isTemporaryName(const std::string& name) {
    // ".korvel-frame-" is what earlier versions called the temporary files of frames.
    for (const char* prefix : {TEMPORARY_PREFIX, ".korvel-frame-"})
        if (startsWith(name, prefix) && endsInSixNameCharacters(name, std::strlen(prefix)))
            return true;
    return false;
}

// ---- PendingTemporary --------------------------------------------------------------------

PendingTemporary::PendingTemporary() {
    const sigset_t held = interruptSignals();
    signalsHeld_ = pthread_sigmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(savedMask_)) == 0;
    // As many files as slots are written at once at most; a further writer waits for one.
    while (slot_ < 0) {
        for (int i = 0; i < SLOTS && slot_ < 0; ++i) {
            int expected = FREE;
            if (pendingState[i].compare_exchange_strong(expected, CREATING)) slot_ = i;
        }
        if (slot_ < 0) std::this_thread::yield();
    }
    // Checked after taking the slot: a handler that started earlier has set the flag and this
    // writer creates nothing; one that starts later waits for the slot.
    mayCreate_ = !interrupted;
    if (!mayCreate_) {
        pendingState[slot_] = FREE;
        slot_ = -1;
        // The program is ending by the signal: this writer waits for that end instead of
        // reporting a failed write, which would end it another way first. The interrupting
        // signals stay held here, so the handler runs on another thread.
        for (;;) pause();
    }
}

PendingTemporary::~PendingTemporary() {
    // Only a slot still this writer's own: one given up in abandoned() may be another's by now.
    if (slot_ >= 0) pendingState[slot_] = FREE;
    release();
}

void PendingTemporary::named(const std::string& name) {
    if (slot_ < 0) return;
    if (name.size() < sizeof pendingNames[0]) {
        std::memcpy(pendingNames[slot_], name.c_str(), name.size() + 1);
        pendingState[slot_] = NAMED;
    } else {
        pendingState[slot_] = FREE;  // no such names in a folder one can write to
        slot_ = -1;
    }
    release();
}

void PendingTemporary::abandoned() {
    if (slot_ >= 0) pendingState[slot_] = FREE;
    slot_ = -1;
    release();
}

void PendingTemporary::release() {
    if (!signalsHeld_) return;
    signalsHeld_ = false;
    pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(savedMask_), nullptr);
}

void waitIfInterrupted() {
    if (!interrupted) return;
    for (;;) pause();
}

// ---- InterruptCleanup --------------------------------------------------------------------

InterruptCleanup::InterruptCleanup() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) {
        sigaction(INTERRUPTS[i], nullptr, &previous[i]);
        // A signal the caller chose to ignore (nohup, a background job) stays ignored.
        if (previous[i].sa_handler != SIG_IGN) sigaction(INTERRUPTS[i], &action, nullptr);
    }
}

InterruptCleanup::~InterruptCleanup() {
    for (int i = 0; i < 3; ++i) sigaction(INTERRUPTS[i], &previous[i], nullptr);
}

// ---- Leftovers ---------------------------------------------------------------------------

void removeStaleTemporaries(const std::string& folder) {
    const time_t minuteAgo = time(nullptr) - 60;
    std::map<std::pair<dev_t, ino_t>, std::string> stale;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!isTemporaryName(name)) continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_mtime > minuteAgo)
            continue;
        stale[{st.st_dev, st.st_ino}] = path;
    }
    closedir(dir);
    if (stale.empty()) return;
    std::set<std::pair<dev_t, ino_t>> wanted;
    for (const auto& file : stale) wanted.insert(file.first);
    const auto held = heldFiles(wanted);
    for (const auto& file : stale)
        if (!held.count(file.first)) unlink(file.second.c_str());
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
