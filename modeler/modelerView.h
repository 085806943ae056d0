// The OpenGL window that shows the scene: context checks, resource loading, the view camera,
// the particles and the model, and mouse handling that moves the view camera.
#pragma once

#include <FL/Fl_Gl_Window.H>

#include <memory>
#include <string>

#include "viewCamera.h"

class Model;

class ModelerView : public Fl_Gl_Window {
  public:
    ModelerView(int x, int y, int w, int h, const char* label = nullptr);
    ~ModelerView() override;

    // The model drawn (not owned); asks for a redraw.
    void setModel(Model* model);
    Model* model() const { return model_; }
    // Textures and shaders are loaded again on the next draw.
    void requestReload();
    ViewCamera* camera() const { return camera_.get(); }

    // One whole frame. Public so that the ".ray" export can run a frame directly; makes the
    // window's context current itself.
    void draw() override;
    // Presses, releases and drags move the view camera; everything else goes to the window.
    int handle(int event) override;

  protected:
    // ---- Context checks, replaceable by tests
    // Initialises the extension loader; on failure returns false with the loader's error text.
    virtual bool initExtensionLoader(std::string& error);
    virtual bool hasExtension(const char* name);

  private:
    bool prepareContext();
    // The model's textures and shaders, then the shader table when collection is armed.
    bool reloadResources();

    bool drawSuspended = false;
    bool reloadPending = true;
    std::unique_ptr<ViewCamera> camera_;
    Model* model_ = nullptr;
};

// The camera motion a press starts: a button (1 left, 2 middle, 3 right) with the toolkit's
// modifier state. MOUSE_NONE for other buttons.
int mouseActionFor(int button, int state);
