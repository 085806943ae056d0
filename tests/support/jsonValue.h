// A small JSON reader for tests that look inside files the program writes (glTF documents).
// Throws std::runtime_error on malformed text.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// One JSON node of any kind; only the fields that belong to its kind are filled. members is a
// sorted map, so a repeated key keeps the last value parsed.
struct JsonValue {
    enum Kind { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT } kind = NUL;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    bool has(const std::string& key) const { return members.count(key) != 0; }
    // Both lookups throw instead of returning a default.
    const JsonValue& operator[](const std::string& key) const {
        auto found = members.find(key);
        if (found == members.end()) throw std::runtime_error("no member " + key);
        return found->second;
    }
    const JsonValue& operator[](size_t i) const {
        if (i >= items.size()) throw std::runtime_error("index out of range");
        return items[i];
    }
    // Counts items for arrays and members otherwise, so any scalar gives 0.
    size_t size() const { return kind == ARRAY ? items.size() : members.size(); }
    // Truncates toward zero: 2.9 gives 2.
    int integer() const { return static_cast<int>(number); }

    // Only whitespace may follow the single top-level value.
    static JsonValue parse(const std::string& text) {
        size_t at = 0;
        JsonValue v = value(text, at);
        space(text, at);
        if (at != text.size()) throw std::runtime_error("text after the value");
        return v;
    }

  private:
    static void space(const std::string& s, size_t& at) {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t'))
            ++at;
    }
    static void expect(const std::string& s, size_t& at, char c) {
        space(s, at);
        if (at >= s.size() || s[at] != c) throw std::runtime_error(std::string("expected ") + c);
        ++at;
    }
    static std::string string(const std::string& s, size_t& at) {
        expect(s, at, '"');
        std::string out;
        while (at < s.size() && s[at] != '"') {
            char c = s[at++];
            if (c == '\\') {
                // A backslash at the very end stops the loop, and the closing expect then throws.
                if (at >= s.size()) break;
                char e = s[at++];
                if (e == 'u') {
                    out += static_cast<char>(std::strtol(s.substr(at, 4).c_str(), nullptr, 16));
                    at += 4;
                } else {
                    out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                }
            } else {
                out += c;
            }
        }
        expect(s, at, '"');
        return out;
    }
    static JsonValue value(const std::string& s, size_t& at) {
        space(s, at);
        if (at >= s.size()) throw std::runtime_error("unexpected end");
        JsonValue v;
        const char c = s[at];
        if (c == '{') {
            v.kind = OBJECT;
            ++at;
            space(s, at);
            // At the end of the text, s[at] reads the string's terminating null, so an unclosed
            // '{' falls through to string() and throws.
            if (s[at] == '}') return ++at, v;
            while (true) {
                std::string key = string(s, at);
                expect(s, at, ':');
                v.members[key] = value(s, at);
                space(s, at);
                if (s[at] == '}') return ++at, v;
                expect(s, at, ',');
            }
        }
        if (c == '[') {
            v.kind = ARRAY;
            ++at;
            space(s, at);
            // The same holds for an unclosed '[': value() then throws "unexpected end".
            if (s[at] == ']') return ++at, v;
            while (true) {
                v.items.push_back(value(s, at));
                space(s, at);
                if (s[at] == ']') return ++at, v;
                expect(s, at, ',');
            }
        }
        if (c == '"') {
            v.kind = STRING;
            v.text = string(s, at);
            return v;
        }
        // Literals match by prefix, so nullx reads null here, and the next check on the following
        // character throws.
        for (const char* word : {"true", "false", "null"}) {
            const std::string w = word;
            if (s.compare(at, w.size(), w) == 0) {
                at += w.size();
                v.kind = w == "null" ? NUL : BOOL;
                v.boolean = w == "true";
                return v;
            }
        }
        char* end = nullptr;
        // Anything else is read by strtod from this position; "bad value" is thrown only when
        // strtod consumes nothing.
        v.number = std::strtod(s.c_str() + at, &end);
        if (end == s.c_str() + at) throw std::runtime_error("bad value");
        v.kind = NUMBER;
        at = static_cast<size_t>(end - s.c_str());
        return v;
    }
};
