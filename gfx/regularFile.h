// Opening a file the program reads by a fixed name (shader files, the texture image) without
// ever blocking: a named pipe or device of that name would otherwise stop the program in open().
#pragma once

#include <cstdio>

// The file opened for binary reading, or null when it cannot be opened or is not a regular file.
std::FILE* openRegularFile(const char* path);
