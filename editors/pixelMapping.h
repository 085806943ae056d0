// Where curve points fall on the pixels of a window, and the fewer points that draw the same
// picture there: a dense polyline cut to the visible span and a few vertices per pixel column,
// point markers merged per pixel. Free of any graphics API; curveDraw.cpp feeds the results to
// OpenGL.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "curvePoint.h"
#include "rect2D.h"

// ---- Mapping

// A curve space shown on a window of w x h pixels, as an orthographic projection of the space onto
// the viewport maps it: window x = (t - xMin) / width * w, window y likewise from yMin, upwards.
class PixelMapping {
  public:
    PixelMapping(const Rect2D& space, int w, int h);

    // False for an empty window or an empty or invalid space; nothing is reduced then.
    bool valid() const { return valid_; }
    double windowX(float t) const { return (static_cast<double>(t) - space_.xMin) * scaleX_; }
    double windowY(float v) const { return (static_cast<double>(v) - space_.yMin) * scaleY_; }
    const Rect2D& space() const { return space_; }
    int width() const { return w_; }
    int height() const { return h_; }

  private:
    Rect2D space_;
    int w_, h_;
    double scaleX_ = 0.0, scaleY_ = 0.0;
    bool valid_ = false;
};

// ---- Polylines

// The vertices of a polyline sorted by time that draw the same line strip on this mapping: the
// points of the visible time span and the nearest one beyond each side of it, and of the points
// in one pixel column only the first, the lowest, the highest and the last, in their order
// (each once). With an invalid mapping every point is kept. out is overwritten.
void reducePolyline(const std::vector<CurvePoint>& points, const PixelMapping& mapping,
                    std::vector<CurvePoint>& out);

// ---- Point markers

// Square markers of one colour and an odd size in pixels, as the renderer draws unsmoothed points:
// a marker centred in pixel (c, r) covers the pixels c - size/2 .. c + size/2 by r - size/2 ..
// r + size/2. Markers are collected as the union of the pixels they cover, drawn once each as
// row spans, instead of square over square. A marker within a hair of a pixel edge, where the
// renderer's rounding could put it on either side, or centred outside the window, stays a point
// for the renderer to place (points()); one too far outside to reach into the window is dropped.
// With an invalid mapping every marker stays a point.
class PixelMarkers {
  public:
    PixelMarkers(const PixelMapping& mapping, int size);
    void add(const CurvePoint& p);

    // Pixels x0..x1 of window row `row` (pixels from the lower left).
    struct Span {
        int row, x0, x1;
        bool operator==(const Span& o) const { return row == o.row && x0 == o.x0 && x1 == o.x1; }
    };
    // The pixels covered by the markers placed here, row by row from the bottom, left to right.
    std::vector<Span> spans() const;
    // The markers left for the renderer, in the order they were added.
    const std::vector<CurvePoint>& points() const { return points_; }

  private:
    const PixelMapping& mapping_;
    int half_;
    std::vector<unsigned char> centred_;  // one flag per pixel: a marker is centred there
    std::vector<std::pair<int, int>> centres_;
    std::vector<CurvePoint> points_;
};
