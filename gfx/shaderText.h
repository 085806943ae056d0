// Finding the text of a shader: the file of that name where the program finds its resources
// (the current folder first), or else the compiled-in table. Needs no OpenGL, so the table
// generator uses the very same steps.
#pragma once

#include <optional>
#include <string>

// The whole file, byte for byte (no line-end translation). Alerts "Failed to open file %s" or
// "Not enough memory to load shader source code." and returns nothing on failure.
std::optional<std::string> readShaderFile(const char* file);

// The file's text if a file of that name is found, otherwise the table's text. Alerts and returns
// nothing when neither has it or reading fails. Records the text while collection is armed.
std::optional<std::string> findShaderText(const char* fileName);
