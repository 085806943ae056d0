// The real scene in a model view of 550 x 350, drawn in the resource folder with time 0 and the
// scene's particle system, frames read back from the view.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "animationContext.h"
#include "fakeAnimationContext.h"
#include "drawState.h"
#include "modelerView.h"
#include "scene.h"
#include "sceneFrame.h"
#include "scriptedDialogs.h"

// One frame's pixels, bottom row first.
struct Frame {
    static constexpr int W = 550, H = 350;
    std::vector<unsigned char> rgb;

    std::array<int, 3> at(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * W + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Pixels that are not the black background.
    int litCount() const {
        int n = 0;
        for (size_t i = 0; i < rgb.size(); i += 3) n += (rgb[i] | rgb[i + 1] | rgb[i + 2]) != 0;
        return n;
    }
    long brightness() const {
        long sum = 0;
        for (unsigned char c : rgb) sum += c;
        return sum;
    }
    int differingPixels(const Frame& other) const {
        int n = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            n += rgb[i] != other.rgb[i] || rgb[i + 1] != other.rgb[i + 1] ||
                 rgb[i + 2] != other.rgb[i + 2];
        return n;
    }
};

class SceneView : public testing::Test {
  protected:
    SceneView() : context(scene.particleSystem()), window(560, 360) {
        // The scene's texture and shaders are read from the current folder.
        EXPECT_EQ(chdir(KORVEL_BIN_DIR), 0);
        view = new ModelerView(0, 0, Frame::W, Frame::H);
        window.end();
        DrawState* state = DrawState::instance();
        state->setDrawMode(NORMAL);
        state->setQuality(MEDIUM);
        state->showMarkers = false;
        view->setContent(sceneViewContent(scene));
        window.show();
        while (!view->shown() || !view->visible()) Fl::wait(0.01);
        Fl::check();  // the first frame, which also loads the resources
    }

    Frame frame() {
        view->draw();
        Frame f;
        f.rgb.resize(static_cast<size_t>(Frame::W) * Frame::H * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Frame::W, Frame::H, GL_RGB, GL_UNSIGNED_BYTE, f.rgb.data());
        return f;
    }

    // Window pixel (x right, y up) of a world point under the view camera.
    std::array<int, 2> project(double x, double y, double z) {
        view->make_current();
        view->camera()->applyProjection();
        view->camera()->applyView();
        GLdouble modelView[16], projection[16], wx, wy, wz;
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        gluProject(x, y, z, modelView, projection, viewport, &wx, &wy, &wz);
        return {static_cast<int>(wx), static_cast<int>(wy)};
    }

    ScriptedDialogs dialogs;
    Scene scene;
    FakeAnimationContext context;
    Fl_Window window;
    ModelerView* view;
};
