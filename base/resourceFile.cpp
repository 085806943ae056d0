/*
 * Finds files read by a fixed name: it builds an ordered list of search folders from the running
 * executable's folder, read from /proc/self/exe, then stats each candidate and returns the first
 * that exists. The one-argument findResource builds that list on its first call and reuses it.
 */
#include "resourceFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::vector<std::string> resourceFolders(const std::string& programFolder) {
    // "" stands for the current folder, searched first; when no program folder is known it is the
    // only folder.
    std::vector<std::string> folders{""};
    if (programFolder.empty()) return folders;
    const fs::path bin(programFolder);
    folders.push_back(bin.lexically_normal().string());
    // For example, a program in /usr/bin gives /usr/share/korvel.
    folders.push_back((bin / ".." / "share" / "korvel").lexically_normal().string());
    return folders;
}

std::optional<std::string> findResource(const std::string& name,
                                        const std::vector<std::string>& folders) {
    if (name.empty()) return std::nullopt;
    struct stat status;
    if (fs::path(name).is_absolute())
        return stat(name.c_str(), &status) == 0 ? std::optional<std::string>(name) : std::nullopt;
    for (const std::string& folder : folders) {
        // In the current folder the bare name is kept rather than "./name".
        const std::string path = folder.empty() ? name : (fs::path(folder) / name).string();
        if (stat(path.c_str(), &status) == 0) return path;
    }
    return std::nullopt;
}

std::optional<std::string> findResource(const std::string& name) {
    // The program does not move while it runs.
    static const std::vector<std::string> folders = resourceFolders(programFolder());
    return findResource(name, folders);
}

std::string resourcePath(const std::string& name) {
    return findResource(name).value_or(name);
}

std::string programFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    // An unreadable link yields "", so resourceFolders falls back to the current folder alone.
    if (error || exe.empty()) return "";
    return exe.parent_path().string();
}
