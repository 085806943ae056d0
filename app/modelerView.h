// The OpenGL window that shows the scene: context checks, resource loading when due, the view
// camera, the content the application gives it, and mouse handling that moves the view camera.
#pragma once

#include <FL/Fl_Gl_Window.H>

#include <memory>
#include <string>

#include "result.h"
#include "viewCamera.h"
#include "viewContent.h"

class ModelerView : public Fl_Gl_Window {
  public:
    ModelerView(int x, int y, int w, int h, const char* label = nullptr);
    ~ModelerView() override;

    // What every frame draws and reloads; asks for a redraw. An empty content shows nothing.
    void setContent(ViewContent content);
    // Textures and shaders are loaded again on the next draw.
    void requestReload();
    ViewCamera* camera() const { return camera_.get(); }

    // One whole frame. Public so that the ".ray" export can run a frame directly; makes the
    // window's context current itself.
    // Frames drawn this way carry no guides (ViewContent::guides): the images taken from them.
    void draw() override;
    // The frame as the screen shows it, guides included; what the window's own redraws run.
    void drawShownFrame();
    void flush() override;
    // Presses, releases and drags move the view camera; everything else goes to the window.
    int handle(int event) override;

  protected:
    // ---- Context checks, replaceable by tests
    // Initialises the extension loader; a failure carries the loader's error text.
    virtual Result initExtensionLoader();
    virtual bool hasExtension(const char* name);

  private:
    bool prepareContext();
    bool reloadResources();

    bool drawSuspended = false;
    bool shownFrame_ = false;
    bool reloadPending = true;
    std::unique_ptr<ViewCamera> camera_;
    ViewContent content_;
};
