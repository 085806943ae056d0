// An editor with curves over the value range 0..10 (length 20, full view, 540 x 140 window): the
// window point (270, 70) is (10 s, 5); one pixel is 20.4 / 540 s across and 10.2 / 140 down. Its
// clock stands at time 0 and snaps nothing until the test says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "fixedClock.h"
#include "graphEditor.h"

constexpr int W = 540;
constexpr int H = 140;
constexpr float EPS = 1e-4f;

class ShownCurvesEditor : public ::testing::Test {
  protected:
    ShownCurvesEditor() { editor.setClock(&clock); }
    int addShownCurve(float lo = 0.0f, float hi = 10.0f) {
        const int k = editor.model().addCurve(lo, lo, hi);
        editor.setActiveCurve(k, true);
        return k;
    }
    void act(int code, float x, float y) { editor.performAction(code, {x, y}, {}, W, H); }
    // A plain left press and its release at the same place.
    void clickAt(float x, float y) {
        act(ACTION_CLICK, x, y);
        act(ACTION_LEFT_RELEASE, x, y);
    }
    void drag(int code, float dx, float dy) { editor.performAction(code, {}, {dx, dy}, W, H); }
    CurvePoint toWindow(int k, float t, float v) {
        return editor.curveToWindow(k, CurvePoint(t, v), W, H);
    }
    const std::vector<CurvePoint>& points(int k) { return editor.curve(k)->controlPoints(); }

    FixedClock clock;
    GraphEditor editor;
};
