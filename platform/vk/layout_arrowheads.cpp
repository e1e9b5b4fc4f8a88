#include "platform/vk/layout_arrowheads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace vklayout {

namespace {

constexpr double lengthPerSize = 0.6;
constexpr double widthPerSize = 0.5;
// Free room between neighbouring narrowed arrowheads, so they stay apart once drawn in pixels.
constexpr double gapBetween = 1;

Point minus(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

// A triangle from its tip, the unit direction it points in and its size.
Arrowhead triangle(Point tip, Point dir, double length, double width) {
    Point base{tip.x - dir.x * length, tip.y - dir.y * length};
    double half = width / 2;
    return {tip, {base.x - dir.y * half, base.y + dir.x * half}, {base.x + dir.y * half, base.y - dir.x * half}, base,
            true};
}

// The side of the box nearest to `p`, as the unit vector pointing into the box through it, and
// the position of `p` along the border measured clockwise from the top-left corner.
struct Side {
    Point inward;
    double along;
};

Side sideOf(const Box &box, Point p) {
    double right = box.x + box.width, bottom = box.y + box.height;
    std::array<double, 4> distance{std::abs(p.y - box.y), std::abs(p.x - right), std::abs(p.y - bottom),
                                   std::abs(p.x - box.x)};
    auto nearest = std::min_element(distance.begin(), distance.end()) - distance.begin();
    switch (nearest) {
    case 0:
        return {{0, 1}, p.x - box.x};
    case 1:
        return {{-1, 0}, box.width + (p.y - box.y)};
    case 2:
        return {{0, -1}, box.width + box.height + (right - p.x)};
    default:
        return {{1, 0}, 2 * box.width + box.height + (bottom - p.y)};
    }
}

// Arrowheads along their arcs at the nominal size, capped at the length of the arc's last
// segment so that a head never reaches back past the arc's previous point.
std::vector<Arrowhead> alongArcs(const std::vector<ArcEnd> &ends, double size) {
    std::vector<Arrowhead> heads;
    for (const ArcEnd &end : ends) {
        Point d = minus(end.tip, end.from);
        double len = std::hypot(d.x, d.y);
        if (len < 1) {
            heads.push_back({end.tip, end.tip, end.tip, end.tip, false});
            continue;
        }
        heads.push_back(triangle(end.tip, {d.x / len, d.y / len}, std::min(size * lengthPerSize, len),
                                 size * widthPerSize));
    }
    return heads;
}

// Neighbours along the border are the ones that can collide; the next few are checked too, for
// heads that lean over their neighbour.
bool anyNeighboursOverlap(const std::vector<Arrowhead> &heads, const std::vector<std::size_t> &order) {
    const std::size_t reach = 3;
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size() && j <= i + reach; ++j) {
            const Arrowhead &a = heads[order[i]], &b = heads[order[j]];
            if (a.shown && b.shown && arrowheadsOverlap(a, b))
                return true;
        }
    return false;
}

// Projections of a triangle's corners on an axis.
std::pair<double, double> project(const Arrowhead &t, Point axis) {
    double a = t.tip.x * axis.x + t.tip.y * axis.y, b = t.left.x * axis.x + t.left.y * axis.y,
           c = t.right.x * axis.x + t.right.y * axis.y;
    return {std::min({a, b, c}), std::max({a, b, c})};
}

} // namespace

std::vector<Arrowhead> fitArrowheads(const Box &node, const std::vector<ArcEnd> &ends, double size) {
    if (size < 1)
        return std::vector<Arrowhead>(ends.size());
    std::vector<Arrowhead> heads = alongArcs(ends, size);
    std::vector<Side> sides;
    for (const ArcEnd &end : ends)
        sides.push_back(sideOf(node, end.tip));
    std::vector<std::size_t> order(ends.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sides[a].along < sides[b].along; });
    if (!anyNeighboursOverlap(heads, order))
        return heads;

    // Crowded: every head on this node gets the width the closest two ends leave (the wrap from
    // the last end round to the first counts too), and points perpendicularly into its side.
    // Heads of one side are then copies of each other shifted along it by at least that spacing,
    // which cannot overlap.
    double spacing = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < order.size(); ++i) {
        Point d = minus(ends[order[(i + 1) % order.size()]].tip, ends[order[i]].tip);
        if (order.size() > 2 || i == 0)
            spacing = std::min(spacing, std::hypot(d.x, d.y));
    }
    // They keep their length: a narrow spike still reads as an arrowhead, a tiny triangle does not.
    double width = std::clamp(spacing - gapBetween, 0.0, size * widthPerSize);
    for (std::size_t i = 0; i < ends.size(); ++i)
        heads[i] = triangle(ends[i].tip, sides[i].inward, size * lengthPerSize, width);
    return heads;
}

bool arrowheadsOverlap(const Arrowhead &a, const Arrowhead &b) {
    // Two convex shapes are apart exactly when, along the normal of one of their edges, their
    // projections do not overlap.
    for (const Arrowhead *t : {&a, &b}) {
        std::array<Point, 3> corners{t->tip, t->left, t->right};
        for (std::size_t i = 0; i < 3; ++i) {
            Point edge = minus(corners[(i + 1) % 3], corners[i]);
            Point axis{-edge.y, edge.x};
            if (std::hypot(axis.x, axis.y) < 1e-12)
                continue;
            auto [aMin, aMax] = project(a, axis);
            auto [bMin, bMax] = project(b, axis);
            double slack = 1e-9 * std::max({1.0, std::abs(aMin), std::abs(aMax), std::abs(bMin), std::abs(bMax)});
            if (aMax <= bMin + slack || bMax <= aMin + slack)
                return false;
        }
    }
    return true;
}

} // namespace vklayout
