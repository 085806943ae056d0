// The selected keys: which control points of which curves the user has picked. There is one
// selection for every view of the keys (the curve editor and the dope sheet show and change the
// same one) and for the commands on keys (copy, delete, scale, the key fields), so that none of
// them asks which view is shown.
//
// It holds point indices, per curve, ascending and each once. The model that owns it
// (AnimationModel::keySelection) keeps them naming the same points as points are added and
// removed, forgets those that name no point any more, and starts afresh when the curves are
// replaced as a whole. A curve editor's selection may hold a Bezier handle alone; the dope sheet
// shows and picks keys only.
#pragma once

#include <vector>

// A control point of one curve; curve is -1 for none.
struct KeyRef {
    int curve = -1;
    int index = -1;
};

class KeySelection {
  public:
    // ---- Reading
    bool empty() const;
    int count() const;
    // The selected points of a curve, ascending; none for a curve out of range.
    const std::vector<int>& of(int curve) const;
    bool contains(int curve, int point) const;
    // Every selected point, by curve and then index.
    std::vector<KeyRef> keys() const;
    // The point that stands for the selection: the first selected point of `preferred` (a curve
    // the user works on), else the first of the lowest curve that has one. curve is -1 with
    // nothing selected.
    KeyRef standingKey(int preferred = -1) const;

    // ---- Changing
    // Curve `curve` has exactly these points selected (any order, repeats allowed).
    void set(int curve, std::vector<int> points);
    void add(int curve, const std::vector<int>& points);
    void remove(int curve, const std::vector<int>& points);
    void clear();
    void clear(int curve);

    // ---- Following the curves (the owning model calls these)
    void setCurveCount(int count);
    // `count` points went in at index `at`: the indices from it on move up.
    void pointsAdded(int curve, int at, int count);
    // The listed points (ascending) went: they leave the selection, the ones above move down.
    void pointsRemoved(int curve, const std::vector<int>& removed);
    // The curve has `pointCount` points now: indices past them are forgotten.
    void keepWithin(int curve, int pointCount);

  private:
    std::vector<std::vector<int>> selected_;
};
