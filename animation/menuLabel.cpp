#include "menuLabel.h"

#include <vector>

namespace {

const char* const ELLIPSIS = "\u2026";

// Byte offsets where each UTF-8 character starts, and the end.
std::vector<std::size_t> characterStarts(const std::string& s) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

}  // namespace

std::string shortenPath(const std::string& name, std::size_t limit) {
    const std::vector<std::size_t> starts = characterStarts(name);
    const std::size_t count = starts.size() - 1;
    if (count <= limit) return name;
    if (limit < 3) limit = 3;
    // The head: up to and with the slash after the first folder ("/home/"), if that leaves room.
    std::size_t headChars = 0;
    {
        const std::size_t slash = name.find('/', name[0] == '/' ? 1 : 0);
        if (slash != std::string::npos) {
            std::size_t chars = 0;
            while (starts[chars] <= slash) ++chars;
            if (chars + 2 <= limit / 2) headChars = chars;
        }
    }
    const std::size_t room = limit - headChars - 1;  // for the tail, after the ellipsis
    // The tail: the longest run of whole last parts that fits ("/shots/walk.ani").
    std::size_t tailStart = count;  // in characters
    for (std::size_t c = count; c-- > headChars + 1;) {
        if (count - c > room) break;
        if (name[starts[c]] == '/') tailStart = c;
    }
    if (tailStart < count)
        return name.substr(0, starts[headChars]) + ELLIPSIS + name.substr(starts[tailStart]);
    // Not even the file name fits: its start and its end, around a second ellipsis (or the
    // only one, when the name comes right after the first folder).
    std::size_t part = count;
    while (part > headChars && name[starts[part - 1]] != '/') --part;
    if (part > headChars) --part;  // with its slash
    const bool skipped = part > headChars;
    const std::size_t keep = skipped ? room - 1 : room;
    const std::size_t first = keep / 2, last = keep - first;
    return name.substr(0, starts[headChars]) + (skipped ? ELLIPSIS : "") +
           name.substr(starts[part], starts[part + first] - starts[part]) + ELLIPSIS +
           name.substr(starts[count - last]);
}

std::string menuText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += '&';
        out += c;
    }
    return out;
}
