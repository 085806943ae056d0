// The OpenGL window that shows the scene: context checks, resource loading when due, the view
// camera, the content the application gives it, and mouse handling that moves the view camera.
#pragma once

#include <FL/Fl_Gl_Window.H>

#include <memory>
#include <string>

#include "result.h"
#include "viewCamera.h"
#include "viewContent.h"

// What a left press without modifier keys may grab before the camera does (the arm's parts).
class ViewGrabber {
  public:
    virtual ~ViewGrabber() = default;
    // True when the press took hold of something: its drags and its release come here, and the
    // camera does not move.
    virtual bool press(ViewCamera& camera, int x, int y) = 0;
    virtual void drag(ViewCamera& camera, int x, int y) = 0;
    virtual void release() = 0;
    // A left click (no drag between press and release) that took hold of nothing.
    virtual void click(ViewCamera& camera, int x, int y) = 0;
};

class ModelerView : public Fl_Gl_Window {
  public:
    ModelerView(int x, int y, int w, int h, const char* label = nullptr);
    ~ModelerView() override;

    // What every frame draws and reloads; asks for a redraw. An empty content shows nothing.
    void setContent(ViewContent content);
    // Textures and shaders are loaded again on the next draw.
    void requestReload();
    ViewCamera* camera() const { return camera_.get(); }
    // Not owned; null: every press moves the camera.
    void setGrabber(ViewGrabber* grabber) { grabber_ = grabber; }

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
    ViewGrabber* grabber_ = nullptr;
    bool grabbing_ = false;
    // A left press without modifiers that has not moved yet: a click when released.
    bool clickPending_ = false;
    int pressX_ = 0, pressY_ = 0;
};
