// The running animation of the real scene without any window: the animation with its model, the
// curve editor's logic as a view of it, the scene's properties and the default camera bound to
// curves as the program binds them, a view that records what it is asked to show, and scripted
// dialogs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animation.h"
#include "cameraModel.h"
#include "curve.h"
#include "graphEditor.h"
#include "preferences.h"
#include "scene.h"
#include "sceneBinding.h"
#include "scriptedDialogs.h"

// Everything the animation asked its view to show, in order.
class RecordingView : public AnimationView {
  public:
    void showTime(float t) override { times.push_back(t); }
    void showMovieLength(float length) override { lengths.push_back(length); }
    void showSimulatedRange(bool shown, float start, float end) override {
        rangeShown = shown;
        rangeStart = start;
        rangeEnd = end;
    }
    void showPlaying(bool on) override { playing.push_back(on); }
    void showSimulating(bool on) override { simulating.push_back(on); }
    void requestRedraw(int parts) override { redraws.push_back(parts); }
    void showDocument(const DocumentState& state) override { documents.push_back(state); }
    bool captureMovieFrame(const std::string& name, float t) override {
        frames.push_back(name);
        frameTimes.push_back(t);
        return failFramesFrom < 0 || static_cast<int>(frames.size()) <= failFramesFrom;
    }
    void endMovie() override { ++moviesEnded; }

    std::vector<float> times, lengths;
    bool rangeShown = false;
    float rangeStart = 0, rangeEnd = 0;
    std::vector<bool> playing, simulating;
    std::vector<int> redraws;
    std::vector<DocumentState> documents;
    std::vector<std::string> frames;
    std::vector<float> frameTimes;
    int failFramesFrom = -1;  // frames after this many fail to be written
    int moviesEnded = 0;
};

class AnimationFixture : public ::testing::Test {
  protected:
    AnimationFixture()
        : editor(animation.model()),
          defaultCamera(bindScene(animation, scene)),
          camera(*defaultCamera) {
        animation.setEditor(&editor);
        animation.setView(&view);
        AnimationContext::install(&animation);
        // Recent scripts and chooser folders of earlier tests are forgotten; none is saved.
        Preferences::instance().load(nullptr);
    }

    // The curve bound to a property of the scene or the camera.
    const Curve* curveOf(const RangeProperty& p) {
        int k = animation.curveOf(p);
        EXPECT_GE(k, 0) << p.name();
        return animation.model().curve(k);
    }
    // Adds a control point to the property's curve through the model, as the editor does.
    void addPoint(const RangeProperty& p, const CurvePoint& point) {
        animation.model().addControlPoint(animation.curveOf(p), point);
    }

    ScriptedDialogs dialogs;
    Scene scene;
    Animation animation;
    GraphEditor editor;
    std::unique_ptr<SimpleCameraModel> defaultCamera;
    SimpleCameraModel& camera;
    RecordingView view;
};
