// Arrowheads fitted to the arcs that end on one node, with no dependency on X. Arcs that share a
// node meet its border side by side; full-size arrowheads there would pile up into one dark blot,
// so where they would overlap they are made narrower (down to what the spacing of the ends
// allows) and point straight into the node, which keeps each one apart from its neighbours.
#pragma once

#include "platform/vk/layout.h"

#include <vector>

namespace vklayout {

// A node's box: top-left corner and size, border included.
struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// One arc's end on the node: where it meets the border, and the arc's point before that.
struct ArcEnd {
    Point tip;
    Point from;
};

// A filled triangle: `tip` on the node's border, `left` and `right` the corners of its base, and
// `base` the middle of the base, where the arc's line stops. `shown` is false when there is no
// direction to point in (the arc's last segment has no length and the end is not crowded).
struct Arrowhead {
    Point tip;
    Point left;
    Point right;
    Point base;
    bool shown = false;
};

// The arrowheads of the arcs ending on `node`, in the order of `ends`. `size` is the nominal size
// (an arrowhead is 0.6 * size long and 0.5 * size wide); ends with room keep that size and point
// along their arc. Where heads would overlap, every head on the node is made as wide as the
// closest two ends leave room for (less a pixel), keeps its length, and points perpendicularly
// into the side it meets.
std::vector<Arrowhead> fitArrowheads(const Box &node, const std::vector<ArcEnd> &ends, double size);

// True if the two triangles share interior points (touching edges do not count).
bool arrowheadsOverlap(const Arrowhead &a, const Arrowhead &b);

} // namespace vklayout
