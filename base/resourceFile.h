// Where the program finds the files it reads by a fixed name (the sample curve file, the texture,
// the shader files), so that it runs from any folder: the current folder first, so that a user's
// own files there still win; then the folder of the running program, where a build keeps its
// resources; then the installed data folder, share/korvel under the prefix the program's bin
// folder belongs to.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The folders searched, in order, for a program whose executable lies in programFolder: "" (the
// current folder), then programFolder and programFolder/../share/korvel when it is known.
std::vector<std::string> resourceFolders(const std::string& programFolder);

// The first existing file named `name` in the folders (any kind of file: one that cannot be read
// is the reader's to report). In the current folder the name itself is returned, so messages
// name it as the user knows it. An absolute name is only looked for as it is.
std::optional<std::string> findResource(const std::string& name,
                                        const std::vector<std::string>& folders);
// The same in the running program's folders.
std::optional<std::string> findResource(const std::string& name);

// Where a reader opens `name`: the file found, or the name itself when there is none, so that
// the reader's failure names the file as the program knows it.
std::string resourcePath(const std::string& name);

// The folder of the running program's executable, "" when it cannot be told.
std::string programFolder();
