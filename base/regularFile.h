// Reading the files the program is given or looks for (scripts, shader files, the texture
// image) without ever blocking: a named pipe or a device where a file is expected would otherwise
// stop the program in open() until something writes to it, and a folder would read as garbage.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "result.h"

// The file opened for binary reading, or null when it cannot be opened or is not a regular file.
std::FILE* openRegularFile(const char* path);

// The whole content of a regular file of at most maxBytes. Otherwise a failure that says what is
// there instead ("is a folder", "is a named pipe, not a file"), or "the <what> is larger than
// <maxBytes>", or the system's reason.
Result readRegularFile(const std::string& path, const char* what, std::size_t maxBytes,
                       std::string& content);
