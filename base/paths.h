// Names of files as the program handles them.
#pragma once

#include <string>

// The folder a path names its file in: "." for a bare name, "/" for a file at the root.
inline std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}
