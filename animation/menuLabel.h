// Long file names in menus: a menu as wide as its longest label must still fit on the screen,
// so a long name is shortened in the middle, keeping where it starts and the file's own name.
#pragma once

#include <cstddef>
#include <string>

// The name as it is when it has at most `limit` characters; otherwise its first folder, an
// ellipsis and as many of its last folders and its file name as fit in `limit` characters
// ("/home/…/shots/walk.ani"). A file name too long by itself is cut in its middle too. Counts
// and cuts UTF-8 characters, never bytes of one.
std::string shortenPath(const std::string& name, std::size_t limit);

// A menu label reads "&" as an underline: a file name's own "&" is doubled.
std::string menuText(const std::string& text);
