// Placeholder entry until the main window is built.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

int main(int, char**) {
    Fl_Double_Window window(800, 625, "Korvel");
    window.end();
    window.show();
    return Fl::run();
}
