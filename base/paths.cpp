/*
 * Text handling of paths, plus two checks of folders on disk. folderOf and the extension functions
 * only look at the string, never at the disk. extensionStart is shared, so extensionOf,
 * lowerExtensionOf and withoutExtension split a name at the same dot. outputFolderReady creates
 * the missing folders of a path one level at a time, then hands over to outputFolderWritable,
 * whose stat, kind and access checks decide the result.
 */
#include "paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// ---- Names ----------------------------------------------------------------------------

std::string folderOf(const std::string& path) {
    // Only '/' separates folders here: "/out/take.png" gives "/out", and "take.png" gives ".".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

namespace {

// Where the extension starts, or npos.
std::size_t extensionStart(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return dot;
    const std::size_t separator = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder, so "/a.b/c" gives npos and c has no
    // extension.
    if (separator != std::string::npos && separator > dot) return std::string::npos;
    return dot;
}

}  // namespace

std::string extensionOf(const std::string& path) {
    const std::size_t start = extensionStart(path);
    return start == std::string::npos ? std::string() : path.substr(start);
}

std::string lowerExtensionOf(const std::string& path) {
    std::string extension = extensionOf(path);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

std::string withoutExtension(const std::string& path) {
    // substr with npos keeps the whole string, so a name without an extension comes back
    // unchanged.
    return path.substr(0, extensionStart(path));
}

// ---- Folders for output ----------------------------------------------------------------

Result outputFolderWritable(const std::string& folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) != 0)
        return Result::failure("folder " + folder + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return Result::failure(folder + " is not a folder");
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return Result::failure("cannot write into folder " + folder + ": " + std::strerror(errno));
    return Result::success();
}

Result outputFolderReady(const std::string& folder) {
    struct stat st;
    // Only a missing path (ENOENT) is created; any other stat failure falls through to
    // outputFolderWritable, which reports it.
    if (stat(folder.c_str(), &st) != 0 && errno == ENOENT) {
        // The search starts at 1 so that a leading '/' gives no empty prefix. For "/a/b" the first
        // part is "/a"; then find returns npos, substr takes the whole "/a/b", and the loop ends
        // after making it.
        for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
            const std::string part = folder.substr(0, slash);
            // EEXIST is accepted, so folders that already exist along the way are passed over.
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
                return Result::failure("cannot create folder " + folder + ": " +
                                       std::strerror(errno));
            if (slash == std::string::npos) break;
        }
    }
    // What was there already, or what was just made, must take files.
    return outputFolderWritable(folder);
}
