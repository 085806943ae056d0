// A shown OpenGL window whose context tests make current to draw and read pixels back.
#pragma once

#include <FL/Fl_Gl_Window.H>

#include <array>
#include <vector>

class GlTestWindow : public Fl_Gl_Window {
  public:
    // Shows the window (double-buffered RGB with depth) and makes its context current.
    GlTestWindow(int w = 64, int h = 64);

    // Makes the context current again (after other windows drew).
    void use();

    // Reads the back buffer as RGB rows, bottom row first.
    std::vector<unsigned char> readPixels();
    std::array<unsigned char, 3> pixel(int x, int y);  // y counted from the bottom

  protected:
    void draw() override {}
};
