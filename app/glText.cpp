/*
 * Draws the text word by word, placing each word at the measured width of everything before it in
 * the whole string, so the spaces still take up their room.
 */
#include "glText.h"

#include <FL/gl.h>

#include <cstring>

void drawGlText(const char* text, double x, double y) {
    const int n = static_cast<int>(std::strlen(text));
    int start = 0;
    while (start < n) {
        while (start < n && text[start] == ' ') ++start;
        int end = start;
        while (end < n && text[end] != ' ') ++end;
        if (end > start)
            gl_draw(text + start, end - start, static_cast<float>(x + gl_width(text, start)),
                    static_cast<float>(y));
        start = end;
    }
}
