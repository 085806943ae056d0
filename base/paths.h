// Names of files as the program handles them, and the folders they go to.
#pragma once

#include <string>

#include "result.h"

// ---- Names

// The folder a path names its file in: "." for a bare name, "/" for a file at the root.
std::string folderOf(const std::string& path);

// The extension of the path's file name, with its dot and as written: from the last "." of the
// name ("take.one.png" gives ".png", ".png" gives ".png"); "" when the name has no dot. A dot in
// a folder's name is no extension, and neither "/" nor "\" is ever part of one.
std::string extensionOf(const std::string& path);
// The same in lower case, for comparing with the extensions of a file type.
std::string lowerExtensionOf(const std::string& path);
// The path without its extension ("/out/take.png" gives "/out/take").
std::string withoutExtension(const std::string& path);

// ---- Folders for output

// Makes the folder and the missing folders above it, as renderers do for their output, then
// checks that files can be made in it. A failure says which folder and why.
Result outputFolderReady(const std::string& folder);
// Only the check: the folder exists and files can be made in it.
Result outputFolderWritable(const std::string& folder);
