// Arrowheads of arcs that crowd into one node, without a display: each stays apart from its
// neighbours, and an arc with room keeps the nominal head.
#include <gtest/gtest.h>

#include "platform/vk/layout_arrowheads.h"

#include <cmath>
#include <string>

using vklayout::Arrowhead;
using vklayout::Point;

namespace {

constexpr double nominalSize = 20; // the graph widget's default: heads 12 long and 10 wide

double length(const Arrowhead &h) {
    return std::hypot(h.tip.x - h.base.x, h.tip.y - h.base.y);
}

double width(const Arrowhead &h) {
    return std::hypot(h.left.x - h.right.x, h.left.y - h.right.y);
}

void expectApart(const std::vector<Arrowhead> &heads, const std::string &what) {
    for (size_t i = 0; i < heads.size(); ++i) {
        EXPECT_TRUE(heads[i].shown) << what << ": head " << i;
        for (size_t j = i + 1; j < heads.size(); ++j)
            EXPECT_FALSE(vklayout::arrowheadsOverlap(heads[i], heads[j])) << what << ": heads " << i << " and " << j;
    }
}

// A narrow node (as wide as a "mat_0" button) under a row of parents, laid out as the graph
// widget does it: the heads where the layout's arcs end on the node.
TEST(Arrowheads, ArcsCrowdingIntoANarrowNodeKeepTheirHeadsApart) {
    const double narrow = 44;
    for (int parents : {1, 2, 7, 12, 30}) {
        vklayout::Graph g;
        int child = g.addNode(narrow, 25);
        for (int i = 0; i < parents; ++i)
            g.arcs.emplace_back(g.addNode(60, 25), child);
        vklayout::Result r = vklayout::layout(g);
        vklayout::Box box{r.position[child].x, r.position[child].y, narrow, 25};
        std::vector<vklayout::ArcEnd> ends;
        for (const auto &path : r.arcPath)
            ends.push_back({path.back(), path[path.size() - 2]});
        std::vector<Arrowhead> heads = vklayout::fitArrowheads(box, ends, nominalSize);
        std::string what = std::to_string(parents) + " arcs";
        ASSERT_EQ(heads.size(), ends.size()) << what;
        expectApart(heads, what);
        for (const Arrowhead &h : heads) {
            // Tip on the node, head above it, no wider than the node leaves room for.
            EXPECT_NEAR(h.tip.y, box.y, 1e-9) << what;
            EXPECT_LT(h.base.y, h.tip.y) << what;
            EXPECT_GE(std::min(h.left.x, h.right.x), box.x) << what;
            EXPECT_LE(std::max(h.left.x, h.right.x), box.x + narrow) << what;
            // Still an arrowhead, not a dot: as long as ever, and as wide as twelve ends on this
            // node allow.
            EXPECT_NEAR(length(h), 0.6 * nominalSize, 1e-9) << what;
            if (parents <= 12) {
                EXPECT_GE(width(h), 2) << what;
            }
        }
        if (parents == 1) {
            EXPECT_NEAR(length(heads[0]), 0.6 * nominalSize, 1e-9) << "a lone arc keeps the nominal head";
            EXPECT_NEAR(width(heads[0]), 0.5 * nominalSize, 1e-9);
        }
    }
}

// Ends placed by hand: arcs that all come steeply from one side lean their heads over their
// neighbours unless they are narrowed; heads of ends far apart, and of an end alone, keep their nominal size and direction.
TEST(Arrowheads, FittingDependsOnTheRoomBetweenEnds) {
    vklayout::Box box{100, 100, 44, 25};
    struct Case {
        const char *what;
        std::vector<vklayout::ArcEnd> ends;
        bool nominal; // every head at the nominal size, along its arc
    };
    const Case cases[] = {
        {"two ends far apart", {{{108, 100}, {0, 40}}, {{136, 100}, {240, 40}}}, true},
        {"a lone arc from far to the left", {{{122, 100}, {0, 60}}}, true},
        {"an end on the left side", {{{100, 112}, {40, 112}}}, true},
        {"two ends close together", {{{118, 100}, {118, 40}}, {{124, 100}, {124, 40}}}, false},
        {"flat arcs from one side", {{{108, 100}, {0, 90}}, {{118, 100}, {0, 90}}, {{128, 100}, {0, 90}}}, false},
        {"ends on two sides of a corner", {{{104, 100}, {40, 40}}, {{100, 104}, {40, 40}}}, false},
    };
    for (const Case &c : cases) {
        std::vector<Arrowhead> heads = vklayout::fitArrowheads(box, c.ends, nominalSize);
        expectApart(heads, c.what);
        for (size_t i = 0; i < heads.size(); ++i) {
            const Arrowhead &h = heads[i];
            if (!c.nominal)
                continue;
            EXPECT_NEAR(length(h), 0.6 * nominalSize, 1e-9) << c.what;
            EXPECT_NEAR(width(h), 0.5 * nominalSize, 1e-9) << c.what;
            // Along the arc: the base lies on the line from the arc's previous point to the tip.
            Point d{h.tip.x - c.ends[i].from.x, h.tip.y - c.ends[i].from.y};
            Point b{h.tip.x - h.base.x, h.tip.y - h.base.y};
            EXPECT_NEAR(d.x * b.y - d.y * b.x, 0, 1e-6) << c.what;
        }
    }
    // An arc whose last segment has no length has no direction: no head, unless crowded.
    EXPECT_FALSE(vklayout::fitArrowheads(box, {{{120, 100}, {120, 100}}}, nominalSize)[0].shown);
    // Size 0 turns arrowheads off.
    EXPECT_FALSE(vklayout::fitArrowheads(box, {{{120, 100}, {120, 40}}}, 0)[0].shown);
}

TEST(Arrowheads, OverlapMeansSharedInterior) {
    auto head = [](double x, double y) { return Arrowhead{{x, y}, {x - 5, y - 12}, {x + 5, y - 12}, {x, y - 12}, true}; };
    struct Case {
        const char *what;
        Arrowhead a, b;
        bool overlap;
    };
    const Case cases[] = {
        {"side by side, apart", head(0, 0), head(11, 0), false},
        {"side by side, corners touching", head(0, 0), head(10, 0), false},
        {"side by side, overlapping", head(0, 0), head(9, 0), true},
        {"one inside the other", head(0, 0), head(0, -2), true},
        {"one above the other", head(0, 0), head(0, -12), false},
        {"tip into the other's base", head(0, 0), head(0, -11), true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vklayout::arrowheadsOverlap(c.a, c.b), c.overlap) << c.what;
        EXPECT_EQ(vklayout::arrowheadsOverlap(c.b, c.a), c.overlap) << c.what;
    }
}

} // namespace
