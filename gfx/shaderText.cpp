/*
 * Fetches shader source text from a file found among the program's resources when there is one,
 * and from the compiled-in vault table otherwise. Whatever it returns is recorded, so the table
 * generator can collect it. readShaderFile reads a whole file in one go, sized by fstat, and each
 * of its failure paths closes any opened stream and shows an alert.
 */
#include "shaderText.h"

#include <sys/stat.h>

#include <cassert>
#include <cstdio>
#include <new>

#include "dialogs.h"
#include "regularFile.h"
#include "resourceFile.h"
#include "vault.h"

std::optional<std::string> readShaderFile(const char* file) {
    assert(file != nullptr && "file != NULL");
    const std::string name = file ? file : "";
    // Only a regular file has a size to read; a directory, pipe or device of that name is an
    // error too, found without blocking in open().
    std::FILE* stream = openRegularFile(name.c_str());
    if (!stream) {
        showAlert("Failed to open file " + name);
        return std::nullopt;
    }
    struct stat status;
    if (fstat(fileno(stream), &status) != 0) {
        std::fclose(stream);
        showAlert("Failed to open file " + name);
        return std::nullopt;
    }
    const auto size = status.st_size;
    std::string text;
    try {
        text.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        std::fclose(stream);
        showAlert("Not enough memory to load shader source code.");
        return std::nullopt;
    } catch (const std::length_error&) {
        std::fclose(stream);
        showAlert("Not enough memory to load shader source code.");
        return std::nullopt;
    }
    // A file that shrank after fstat yields fewer bytes, and got trims the string to what was
    // read. An empty file skips fread altogether.
    size_t got = text.empty() ? 0 : std::fread(text.data(), 1, text.size(), stream);
    bool failed = std::ferror(stream) != 0;
    std::fclose(stream);
    if (failed) {
        showAlert("Failed to open file " + name);
        return std::nullopt;
    }
    text.resize(got);
    return text;
}

std::optional<std::string> findShaderText(const char* fileName) {
    const std::string name = fileName ? fileName : "";
    std::optional<std::string> text;
    // A file that exists but cannot be read ends the search here. The table is tried only when no
    // file of that name is found, or when fileName is null.
    if (const auto path = fileName ? findResource(fileName) : std::nullopt) {
        text = readShaderFile(path->c_str());
        if (!text) return std::nullopt;
    } else {
        try {
            text = ShaderVault::findSource(fileName);
        } catch (const std::exception&) {
            // A damaged entry: the vault has said what the user needs to know.
            return std::nullopt;
        }
    }
    if (!text) {
        showAlert("Could not read source code for shader " + name);
        return std::nullopt;
    }
    // The text is recorded under the name asked for, not under the resolved path.
    ShaderVault::recordSource(name, *text);
    return text;
}
