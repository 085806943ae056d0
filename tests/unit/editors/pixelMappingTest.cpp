/*
 * Checks two ways of cutting drawing work down to the pixel grid of a PixelMapping, which maps a
 * value space onto a window of whole pixels. reducePolyline thins a time-ordered polyline to a few
 * points per pixel column plus the nearest point beyond each side of the visible span.
 * PixelMarkers turns square markers into per-row pixel spans and keeps markers it cannot place on
 * whole pixels as separate points. Results are compared as text, so a failure prints both lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixelMapping.h"

namespace {

using Points = std::vector<CurvePoint>;

// Ten pixels by ten over the space 0..10 x 0..10: pixel column c holds the times c .. c + 1.
const Rect2D SPACE(0.0f, 10.0f, 0.0f, 10.0f);

// std::to_string prints six decimals, so points that differ below that compare equal.
std::string text(const Points& points) {
    std::string s;
    for (const CurvePoint& p : points)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

}  // namespace

TEST(ReducePolyline, KeepsFirstLowestHighestLastPerColumnAndTheVisibleSpan) {
    // With SPACE and a width of 10, pixel column c holds the times c up to c + 1. For example, the
    // one-column case keeps 3.1 (first), 3.2 (lowest), 3.4 (highest) and 3.6 (last) in input order
    // and drops 3.3 and 3.5.
    const struct {
        const char* name;
        int w;
        Points in, out;
    } cases[] = {
        {"two points stay", 10, {{-50, 1}, {50, 2}}, {{-50, 1}, {50, 2}}},
        {"one column: first, lowest, highest, last",
         10,
         {{3.1f, 5}, {3.2f, 1}, {3.3f, 2}, {3.4f, 9}, {3.5f, 4}, {3.6f, 6}},
         {{3.1f, 5}, {3.2f, 1}, {3.4f, 9}, {3.6f, 6}}},
        {"highest before lowest keeps their order",
         10,
         {{3.1f, 5}, {3.2f, 9}, {3.3f, 2}, {3.4f, 1}, {3.5f, 4}},
         {{3.1f, 5}, {3.2f, 9}, {3.4f, 1}, {3.5f, 4}}},
        {"first is the lowest, last the highest: each once",
         10,
         {{3.1f, 0}, {3.2f, 5}, {3.3f, 4}, {3.4f, 9}},
         {{3.1f, 0}, {3.4f, 9}}},
        {"a point on a column's left edge belongs to that column",
         10,
         {{3.1f, 5}, {3.5f, 1}, {3.9f, 2}, {4.0f, 9}, {4.2f, 3}, {4.5f, 4}},
         {{3.1f, 5}, {3.5f, 1}, {3.9f, 2}, {4.0f, 9}, {4.2f, 3}, {4.5f, 4}}},
        {"of equal extremes the earliest",
         10,
         {{3.1f, 5}, {3.2f, 9}, {3.3f, 9}, {3.4f, 1}, {3.45f, 1}, {3.5f, 4}},
         {{3.1f, 5}, {3.2f, 9}, {3.4f, 1}, {3.5f, 4}}},
        {"columns apart",
         10,
         {{1.1f, 1}, {1.5f, 3}, {1.9f, 2}, {2.5f, 7}, {7.5f, 8}},
         {{1.1f, 1}, {1.5f, 3}, {1.9f, 2}, {2.5f, 7}, {7.5f, 8}}},
        {"outside the span: only the nearest on each side",
         10,
         {{-3, 1}, {-2, 2}, {-1, 3}, {0.5f, 4}, {9.5f, 5}, {11, 6}, {12, 7}},
         {{-1, 3}, {0.5f, 4}, {9.5f, 5}, {11, 6}}},
        {"nothing inside: the two that cross it",
         10,
         {{-3, 1}, {-2, 2}, {12, 3}, {13, 4}},
         {{-2, 2}, {12, 3}}},
        {"equal times (a step) stay in order",
         10,
         {{4.5f, 1}, {4.5f, 9}, {4.5f, 9}, {4.5f, 2}},
         {{4.5f, 1}, {4.5f, 9}, {4.5f, 2}}},
        {"no window: every point",
         0,
         {{3.1f, 5}, {3.2f, 1}, {3.3f, 2}, {3.4f, 9}},
         {{3.1f, 5}, {3.2f, 1}, {3.3f, 2}, {3.4f, 9}}},
    };
    for (const auto& c : cases) {
        Points out;
        // Each case starts from an empty output and gets its own mapping, with the case's width
        // and a height of 10.
        reducePolyline(c.in, PixelMapping(SPACE, c.w, 10), out);
        EXPECT_EQ(text(out), text(c.out)) << c.name;
    }
}

TEST(ReducePolyline, ADenseCurveComesDownToAFewPointsPerColumn) {
    Points in;
    // Times run from 0 to 9.9999 in steps of 1e-4, about 185 points per column at 540 wide, and (i
    // * 7919) % 1000 spreads the values over 0..9.99.
    for (int i = 0; i < 100000; ++i) in.emplace_back(i * 1e-4f, (i * 7919) % 1000 * 0.01f);
    Points out;
    reducePolyline(in, PixelMapping(SPACE, 540, 140), out);
    // The test allows at most four kept points for each of 541 columns and expects the curve's end
    // points to survive exactly.
    EXPECT_LE(out.size(), 4u * 541u);
    EXPECT_EQ(out.front().x, in.front().x);
    EXPECT_EQ(out.back().x, in.back().x);
}

namespace {

std::string text(const std::vector<PixelMarkers::Span>& spans) {
    std::string s;
    for (const auto& sp : spans)
        s += std::to_string(sp.row) + ":" + std::to_string(sp.x0) + "-" + std::to_string(sp.x1) +
             " ";
    return s;
}

// Rows r0..r1 each covering x0..x1.
std::string rows(int r0, int r1, int x0, int x1) {
    std::vector<PixelMarkers::Span> spans;
    for (int r = r0; r <= r1; ++r) spans.push_back({r, x0, x1});
    return text(spans);
}

}  // namespace

TEST(PixelMarkers, SquaresOfMarkersInsideBecomeSpans) {
    // Twenty pixels by twenty, a unit per pixel; markers of 3 pixels.
    const PixelMapping mapping(Rect2D(0, 20, 0, 20), 20, 20);
    // At one unit per pixel, a 3-pixel marker covers its centre pixel and one pixel on each side,
    // clipped to the window: (0.5, 19.5) covers columns 0..1 and rows 18..19.
    const struct {
        const char* name;
        Points markers;
        std::string spans;
        size_t points;
    } cases[] = {
        {"one marker", {{5.5f, 5.5f}}, rows(4, 6, 4, 6), 0},
        {"two in one pixel draw once", {{5.2f, 5.3f}, {5.8f, 5.7f}}, rows(4, 6, 4, 6), 0},
        {"neighbours merge into one span per row",
         {{5.5f, 5.5f}, {7.5f, 5.5f}},
         rows(4, 6, 4, 8),
         0},
        {"clipped at the window's corner", {{0.5f, 19.5f}}, rows(18, 19, 0, 1), 0},
        {"on a pixel edge: left to the renderer", {{5.0f, 5.5f}, {5.5f, 7.0f}}, "", 2},
        {"centred just outside: left to the renderer", {{-0.5f, 5.5f}, {5.5f, 21.5f}}, "", 2},
        {"too far outside to reach in: dropped", {{-10.5f, 5.5f}, {5.5f, 40.5f}}, "", 0},
    };
    for (const auto& c : cases) {
        PixelMarkers markers(mapping, 3);
        for (const CurvePoint& p : c.markers) markers.add(p);
        EXPECT_EQ(text(markers.spans()), c.spans) << c.name;
        EXPECT_EQ(markers.points().size(), c.points) << c.name;
    }
}

TEST(PixelMarkers, WithoutAWindowEveryMarkerIsAPoint) {
    // One mapping has no width and the other a zero time range; with either, both markers are
    // expected back as points, equal ones included, and no spans.
    const PixelMapping empty(Rect2D(0, 20, 0, 20), 0, 20), flat(Rect2D(3, 3, 0, 20), 20, 20);
    for (const PixelMapping* mapping : {&empty, &flat}) {
        EXPECT_FALSE(mapping->valid());
        PixelMarkers markers(*mapping, 7);
        markers.add({5.5f, 5.5f});
        markers.add({5.5f, 5.5f});
        EXPECT_TRUE(markers.spans().empty());
        EXPECT_EQ(markers.points().size(), 2u);
    }
}
