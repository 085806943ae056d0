/*
 * Tries to open the X display 50 times with a 20 ms sleep between attempts, about a second of
 * waiting in all.
 */
#include "display.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <chrono>
#include <thread>

bool openDisplay() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Display* d = XOpenDisplay(nullptr)) {
            fl_open_display(d);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
