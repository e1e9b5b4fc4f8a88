// Measures of a drawing: overlapping boxes, arc crossings, and arcs that pass through nodes.
#include "platform/vk/layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vklayout {

bool anyOverlap(const Graph &graph, const std::vector<Point> &position) {
    std::vector<int> order(static_cast<std::size_t>(graph.nodeCount()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return position[static_cast<std::size_t>(a)].x < position[static_cast<std::size_t>(b)].x;
    });
    // Sweep by left edge: only boxes whose left edge lies before this one's right edge can meet it.
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::size_t a = static_cast<std::size_t>(order[i]);
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            std::size_t b = static_cast<std::size_t>(order[j]);
            if (position[b].x >= position[a].x + graph.width[a])
                break;
            if (position[b].y < position[a].y + graph.height[a] &&
                position[a].y < position[b].y + graph.height[b])
                return true;
        }
    }
    return false;
}

namespace {

struct Segment {
    Point a, b;
    int arc;
};

double cross(Point o, Point p, Point q) {
    return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
}

// Proper crossings only: segments that merely touch (at a shared end, say) do not count.
bool segmentsCross(const Segment &s, const Segment &t) {
    double d1 = cross(s.a, s.b, t.a), d2 = cross(s.a, s.b, t.b);
    double d3 = cross(t.a, t.b, s.a), d4 = cross(t.a, t.b, s.b);
    const double eps = 1e-9;
    return ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) &&
           ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
}

} // namespace

long countCrossings(const std::vector<std::vector<Point>> &paths,
                    const std::vector<std::pair<int, int>> &arcs) {
    std::vector<Segment> segments;
    for (std::size_t i = 0; i < paths.size(); ++i)
        for (std::size_t k = 1; k < paths[i].size(); ++k)
            segments.push_back({paths[i][k - 1], paths[i][k], static_cast<int>(i)});
    auto minX = [](const Segment &s) { return std::min(s.a.x, s.b.x); };
    auto maxX = [](const Segment &s) { return std::max(s.a.x, s.b.x); };
    std::sort(segments.begin(), segments.end(),
              [&](const Segment &s, const Segment &t) { return minX(s) < minX(t); });
    auto shareEnd = [&](int p, int q) {
        if (static_cast<std::size_t>(p) >= arcs.size() || static_cast<std::size_t>(q) >= arcs.size())
            return false;
        auto [a, b] = arcs[static_cast<std::size_t>(p)];
        auto [c, d] = arcs[static_cast<std::size_t>(q)];
        return a == c || a == d || b == c || b == d;
    };
    long count = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        double right = maxX(segments[i]);
        for (std::size_t j = i + 1; j < segments.size() && minX(segments[j]) <= right; ++j) {
            if (segments[i].arc == segments[j].arc || shareEnd(segments[i].arc, segments[j].arc))
                continue;
            if (segmentsCross(segments[i], segments[j]))
                ++count;
        }
    }
    return count;
}

namespace {

// True if the segment a-b passes through the inside of the box (Liang-Barsky clipping against
// the box shrunk by half a pixel, so that an end on the border does not count).
bool segmentEntersBox(Point a, Point b, double left, double top, double right, double bottom) {
    const double inset = 0.5;
    left += inset;
    top += inset;
    right -= inset;
    bottom -= inset;
    if (left >= right || top >= bottom)
        return false;
    double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
    auto clip = [&](double p, double q) {
        if (p == 0)
            return q > 0;
        double r = q / p;
        if (p < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        return t0 < t1;
    };
    return clip(-dx, a.x - left) && clip(dx, right - a.x) && clip(-dy, a.y - top) && clip(dy, bottom - a.y);
}

} // namespace

long countThroughNodes(const Graph &graph, const std::vector<Point> &position,
                       const std::vector<std::vector<Point>> &paths, const std::vector<std::pair<int, int>> &arcs) {
    // Boxes sorted by left edge; a segment is tested against the boxes that begin before its
    // right end, stopping the scan once their left edges pass it.
    std::size_t n = std::min(position.size(), static_cast<std::size_t>(graph.nodeCount()));
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return position[a].x < position[b].x; });
    std::vector<double> lefts(n);
    double widest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        lefts[i] = position[order[i]].x;
        widest = std::max(widest, graph.width[order[i]]);
    }
    long count = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        int from = i < arcs.size() ? arcs[i].first : -1, to = i < arcs.size() ? arcs[i].second : -1;
        for (std::size_t k = 1; k < paths[i].size(); ++k) {
            Point a = paths[i][k - 1], b = paths[i][k];
            double lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
            auto first = std::lower_bound(lefts.begin(), lefts.end(), lo - widest) - lefts.begin();
            for (std::size_t j = static_cast<std::size_t>(first); j < n && lefts[j] < hi; ++j) {
                std::size_t v = order[j];
                if (static_cast<int>(v) == from || static_cast<int>(v) == to)
                    continue;
                Point p = position[v];
                if (segmentEntersBox(a, b, p.x, p.y, p.x + graph.width[v], p.y + graph.height[v])) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

} // namespace vklayout
