/*
 * Shows a double-buffered RGB window with depth and reads pixels back from its back buffer. It
 * makes its context current before every read because other windows may have drawn in between.
 */
#include "glTestWindow.h"

#include <FL/Fl.H>
#include <FL/gl.h>

GlTestWindow::GlTestWindow(int w, int h) : Fl_Gl_Window(0, 0, w, h, "test") {
    mode(FL_RGB | FL_DOUBLE | FL_DEPTH);
    end();
    show();
    while (!shown() || !visible()) Fl::wait(0.01);
    Fl::check();
    make_current();
}

void GlTestWindow::use() {
    make_current();
}

std::vector<unsigned char> GlTestWindow::readPixels() {
    make_current();
    std::vector<unsigned char> buf(static_cast<size_t>(w()) * h() * 3);
    glReadBuffer(GL_BACK);
    // Alignment 1 keeps rows of w * 3 bytes unpadded, which matches buf's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w(), h(), GL_RGB, GL_UNSIGNED_BYTE, buf.data());
    return buf;
}

std::array<unsigned char, 3> GlTestWindow::pixel(int x, int y) {
    make_current();
    std::array<unsigned char, 3> p{};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p.data());
    return p;
}
