#include "pixelMapping.h"

#include <algorithm>
#include <cmath>

namespace {

// Far below a pixel, far above the error of single-precision vertex transforms of window-sized
// numbers.
constexpr double EDGE = 1.0 / 256.0;

}  // namespace

// ---- Mapping

PixelMapping::PixelMapping(const Rect2D& space, int w, int h) : space_(space), w_(w), h_(h) {
    const double width = static_cast<double>(space.xMax) - space.xMin;
    const double height = static_cast<double>(space.yMax) - space.yMin;
    valid_ = w > 0 && h > 0 && width > 0.0 && height > 0.0 && std::isfinite(width) &&
             std::isfinite(height);
    if (valid_) {
        scaleX_ = w / width;
        scaleY_ = h / height;
    }
}

// ---- Polylines

void reducePolyline(const std::vector<CurvePoint>& points, const PixelMapping& mapping,
                    std::vector<CurvePoint>& out) {
    out.clear();
    if (!mapping.valid() || points.size() <= 2) {
        out = points;
        return;
    }
    const float lo = mapping.space().xMin, hi = mapping.space().xMax;
    auto byTime = [](const CurvePoint& p, float t) { return p.x < t; };
    std::size_t begin = std::lower_bound(points.begin(), points.end(), lo, byTime) - points.begin();
    std::size_t end = std::upper_bound(points.begin(), points.end(), hi,
                                       [](float t, const CurvePoint& p) { return t < p.x; }) -
                      points.begin();
    // The neighbours beyond the edges carry the segments that cross them.
    if (begin > 0) --begin;
    if (end < points.size()) ++end;

    // One pixel column at a time: first, lowest, highest, last.
    std::size_t i = begin;
    while (i < end) {
        const double column = std::floor(mapping.windowX(points[i].x));
        const double next = column + 1.0;
        std::size_t first = i, low = i, high = i, last = i;
        float lowY = points[i].y, highY = lowY;
        // In the column exactly when floor(x) would be the column; cheaper than a floor a point.
        // The extremes are kept at hand rather than read back through their index.
        for (++i; i < end; ++i) {
            const double x = mapping.windowX(points[i].x);
            if (!(x >= column && x < next)) break;
            const float y = points[i].y;
            if (y < lowY) {
                lowY = y;
                low = i;
            }
            if (y > highY) {
                highY = y;
                high = i;
            }
            last = i;
        }
        std::size_t keep[4] = {first, std::min(low, high), std::max(low, high), last};
        std::size_t previous = end;  // no index yet
        for (std::size_t k : keep) {
            if (k != previous) out.push_back(points[k]);
            previous = k;
        }
    }
}

// ---- Point markers

PixelMarkers::PixelMarkers(const PixelMapping& mapping, int size)
    : mapping_(mapping), half_(size / 2) {
    if (mapping.valid())
        centred_.assign(static_cast<std::size_t>(mapping.width()) * mapping.height(), 0);
}

void PixelMarkers::add(const CurvePoint& p) {
    if (!mapping_.valid()) {
        points_.push_back(p);
        return;
    }
    const double x = mapping_.windowX(p.x), y = mapping_.windowY(p.y);
    const double w = mapping_.width(), h = mapping_.height();
    const double reach = half_ + 2.0;
    if (!(x >= -reach && x <= w + reach && y >= -reach && y <= h + reach)) return;  // NaN too
    const double column = std::floor(x), row = std::floor(y);
    const bool nearEdge =
        x - column < EDGE || column + 1.0 - x < EDGE || y - row < EDGE || row + 1.0 - y < EDGE;
    if (nearEdge || column < 0.0 || column >= w || row < 0.0 || row >= h) {
        points_.push_back(p);
        return;
    }
    const int c = static_cast<int>(column), r = static_cast<int>(row);
    unsigned char& centred = centred_[static_cast<std::size_t>(r) * mapping_.width() + c];
    if (centred) return;
    centred = 1;
    centres_.emplace_back(c, r);
}

std::vector<PixelMarkers::Span> PixelMarkers::spans() const {
    std::vector<Span> spans;
    if (centres_.empty()) return spans;
    const int w = mapping_.width(), h = mapping_.height();
    // Per row, +1 where a square starts and -1 just after it ends; the running sum is the
    // number of squares over a pixel.
    std::vector<int> edges(static_cast<std::size_t>(w + 1) * h, 0);
    for (const auto& [c, r] : centres_) {
        const int x0 = std::max(c - half_, 0), x1 = std::min(c + half_, w - 1);
        for (int row = std::max(r - half_, 0); row <= std::min(r + half_, h - 1); ++row) {
            int* line = &edges[static_cast<std::size_t>(row) * (w + 1)];
            ++line[x0];
            --line[x1 + 1];
        }
    }
    for (int row = 0; row < h; ++row) {
        const int* line = &edges[static_cast<std::size_t>(row) * (w + 1)];
        int covered = 0, start = 0;
        for (int x = 0; x <= w; ++x) {
            const int before = covered;
            covered += line[x];
            if (before == 0 && covered > 0) start = x;
            if (before > 0 && covered == 0) spans.push_back({row, start, x - 1});
        }
    }
    return spans;
}
