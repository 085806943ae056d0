// Drawing helpers shared by the curve's own drawing and the editor's (current OpenGL context,
// the caller's projection mapping `space` onto a viewport of w x h pixels).
#pragma once

#include <vector>

#include "rect2D.h"

class Curve;

// The listed control points as key markers (squares of the control-point size) in the colour;
// indices that name no point are skipped.
void drawControlPointMarkers(const Curve& curve, const std::vector<int>& indices,
                             const Rect2D& space, int w, int h, float r, float g, float b);

// A Bezier curve laid out as keys and handles (bezierKeys.h): each handle joined to its key by a
// line and drawn as a smaller round dot, the keys as the usual markers; the selected ones in red.
// A key's handles are left out where it lies within two handle sizes of a neighbouring key on
// the screen, unless the key or the handle is selected.
void drawBezierKeysAndHandles(const Curve& curve, const std::vector<int>& selection,
                              const Rect2D& space, int w, int h);
