// Success, or a failure with its reason: the one shape every operation that can fail for a
// reason the user must see returns, from reading a script to writing a frame. The reason is one
// line, the system's text where there is one, for the caller to show with the file's name.
#pragma once

#include <string>
#include <utility>

struct Result {
    bool ok = true;
    std::string reason;

    static Result success() { return {}; }
    static Result failure(std::string reason) { return {false, std::move(reason)}; }
    explicit operator bool() const { return ok; }
};
