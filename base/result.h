// Success, or a failure with its reason: the one shape every operation that can fail for a
// reason the user must see returns, from reading a script to writing a frame. The reason is one
// line, the system's text where there is one. A failure that is about one file of several (a
// movie frame, the .bin beside a .gltf) names that file, for the caller to show with the reason.
#pragma once

#include <string>
#include <utility>

struct Result {
    bool ok = true;
    std::string reason;
    // The file the failure is about, when the operation names one; "" otherwise.
    std::string file;

    static Result success() { return {}; }
    static Result failure(std::string reason) { return {false, std::move(reason), {}}; }
    static Result failure(std::string file, std::string reason) {
        return {false, std::move(reason), std::move(file)};
    }
    explicit operator bool() const { return ok; }

    // The same result about `file` (a success stays as it is).
    Result about(std::string file) const {
        Result named = *this;
        if (!ok) named.file = std::move(file);
        return named;
    }
    // "file: reason", or the reason alone when no file is named.
    std::string message() const { return file.empty() ? reason : file + ": " + reason; }
};
