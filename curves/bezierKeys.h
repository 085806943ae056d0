// Keys and handles of a Bezier curve. Its control points form a chain key, handle, handle, key,
// ...: every third point from the first lies on the curve, the two between a pair of keys shape
// the segment that joins them (the first one belongs to the key before, the second to the key
// after). Edits through these keep that layout, so that no edit turns keys into handles.
//
// A chain whose point count does not fit the layout (2, 3, 5, 6, 8, ... points: a hand-written
// script) has no handles: every point is a key, edited point by point, and every view shows it so
// (the curve editor, its key jumps, the dope sheet). Taking every third point of it for a key
// would show handles that no edit treats as handles.
#pragma once

#include <vector>

#include "curvePoint.h"

// Whether a curve of this type and point count is laid out as keys and handles.
bool hasBezierLayout(int type, int pointCount);
// Whether point `index` of such a curve is a handle (false for every point of other curves).
bool isBezierHandle(int type, int pointCount, int index);
// The step from one key to the next: 3 on a curve with the layout, 1 on any other.
int bezierKeyStep(int type, int pointCount);
// The keys of the listed points with their handles: what moves when those points are dragged.
// Handles listed alone stay alone. Ascending, each index once; the list as given for curves
// without the layout.
std::vector<int> withBezierHandles(int type, int pointCount, const std::vector<int>& indices);
// The points that go when key `index` goes: the key and its two handles (the first key takes
// the two after it, the last the two before). Empty for a handle, for the only key and for
// curves without the layout.
std::vector<int> bezierKeyGroup(int type, int pointCount, int index);

// A curve's keys (sorted by time) as a chain laid out as keys and handles: every key stays a key
// and gets two handles a third of the way towards its neighbouring keys, on one line with the
// slope between those neighbours (towards the one neighbour at either end), as a key inserted
// between two gets them: the curve runs smoothly through every key and passes it.
std::vector<CurvePoint> bezierChainThroughKeys(const std::vector<CurvePoint>& keys);
// The keys of a chain laid out as keys and handles (every third point from the first); the
// points as they are when they do not fit the layout, since then every one of them is a key.
std::vector<CurvePoint> bezierChainKeys(const std::vector<CurvePoint>& chain);

// The chain with a key at p.x inserted (points sorted, with the layout), and two handles placed
// on one line through the key so that the curve runs smoothly through it. Existing points stay,
// except that a neighbouring handle reaching past the new key in time is drawn in towards its
// own key. keyIndex receives the new key's position.
std::vector<CurvePoint> insertBezierKey(const std::vector<CurvePoint>& points, const CurvePoint& p,
                                        int& keyIndex);

// The chain with a key at each of `keys` inserted, as insertBezierKey would insert them one by one
// in ascending time, in one pass: keys sorted by time, none at the time of a key of the chain.
// keyIndices receives each new key's position, movedTo each old point's position.
std::vector<CurvePoint> insertBezierKeys(const std::vector<CurvePoint>& points,
                                         const std::vector<CurvePoint>& keys,
                                         std::vector<int>& keyIndices, std::vector<int>& movedTo);
