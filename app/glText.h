// Text in the OpenGL views. The toolkit's OpenGL text, on this system's fonts, draws a space
// without moving on, so that "base rotation" came out as "baserotation": each word is drawn at
// the place the whole text's measure gives it.
#pragma once

// In the current gl_font, at (x, y) of the current projection, as gl_draw would.
void drawGlText(const char* text, double x, double y);
