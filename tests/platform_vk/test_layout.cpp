// The layered layout, without a display: placement rules, crossings on small graphs whose best
// drawing is known, and growth with size.
#include <gtest/gtest.h>

#include "platform/vk/layout.h"

#include <algorithm>
#include <chrono>
#include <random>

using vklayout::Graph;
using vklayout::Point;

namespace {

Graph graphOf(int nodes, std::vector<std::pair<int, int>> arcs, double width = 60) {
    Graph g;
    for (int i = 0; i < nodes; ++i)
        g.addNode(width + 7 * (i % 3), 25);
    g.arcs = std::move(arcs);
    return g;
}

long crossings(const Graph &g, const vklayout::Result &r) {
    return vklayout::countCrossings(r.arcPath, g.arcs);
}

void expectParentsAbove(const Graph &g, const vklayout::Result &r) {
    for (auto [a, b] : g.arcs)
        EXPECT_LT(r.position[a].y + g.height[a], r.position[b].y) << a << " -> " << b;
}

// A scene-like random graph: objects under a root, shapes, materials shared by several
// parents, textures under materials.
Graph sceneLike(int objects, unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Graph g;
    int root = g.addNode(60, 25);
    int shapes = objects / 2 + 1, mats = objects / 3 + 1, texs = objects / 3 + 1;
    std::vector<int> obj, shape, mat, tex;
    for (int i = 0; i < objects; ++i)
        obj.push_back(g.addNode(50, 25));
    for (int i = 0; i < shapes; ++i)
        shape.push_back(g.addNode(70, 25));
    for (int i = 0; i < mats; ++i)
        mat.push_back(g.addNode(50, 25));
    for (int i = 0; i < texs; ++i)
        tex.push_back(g.addNode(50, 25));
    for (int i = 0; i < objects; ++i) {
        g.arcs.emplace_back(i > 4 && pick(4) == 0 ? obj[pick(i)] : root, obj[i]);
        g.arcs.emplace_back(obj[i], shape[pick(shapes)]);
    }
    for (int s : shape)
        g.arcs.emplace_back(s, mat[pick(mats)]);
    for (int m : mat)
        g.arcs.emplace_back(m, tex[pick(texs)]);
    return g;
}

TEST(Layout, TreesAreDrawnWithoutCrossingsParentsCentredAboveChildren) {
    // Arcs given in an order that a naive placement would tangle.
    Graph g = graphOf(7, {{0, 2}, {1, 4}, {0, 1}, {2, 5}, {1, 3}, {2, 6}});
    vklayout::Result r = vklayout::layout(g);
    expectParentsAbove(g, r);
    EXPECT_FALSE(vklayout::anyOverlap(g, r.position));
    EXPECT_EQ(crossings(g, r), 0);
    // A parent's centre lies between its children's.
    for (int parent : {1, 2}) {
        double c = r.position[parent].x + g.width[parent] / 2;
        int first = parent == 1 ? 3 : 5;
        double a = r.position[first].x + g.width[first] / 2,
               b = r.position[first + 1].x + g.width[first + 1] / 2;
        EXPECT_GE(c, std::min(a, b) - 0.5);
        EXPECT_LE(c, std::max(a, b) + 0.5);
    }
}

TEST(Layout, KnownSmallGraphsReachTheirLeastCrossings) {
    struct Case {
        const char *name;
        int nodes;
        std::vector<std::pair<int, int>> arcs;
        long least;
    };
    std::vector<Case> cases = {
        // Two parents sharing two children: drawable without crossings.
        {"shared children", 4, {{0, 3}, {1, 2}, {0, 2}, {1, 3}}, 1},
        // Parents each with one child, listed crosswise.
        {"crosswise pairs", 6, {{0, 5}, {1, 4}, {2, 3}}, 0},
        // A long arc beside a chain must not cross it.
        {"long arc", 4, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}, 0},
        // K(3,3) needs at least three crossings between two layers.
        {"complete bipartite",
         6,
         {{0, 3}, {0, 4}, {0, 5}, {1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4}, {2, 5}},
         9},
        // A cycle: one arc is drawn upwards, the rest still point down.
        {"cycle", 3, {{0, 1}, {1, 2}, {2, 0}}, 0},
    };
    for (const Case &c : cases) {
        Graph g = graphOf(c.nodes, c.arcs);
        vklayout::Result r = vklayout::layout(g);
        EXPECT_FALSE(vklayout::anyOverlap(g, r.position)) << c.name;
        EXPECT_LE(crossings(g, r), c.least) << c.name;
    }
}

TEST(Layout, SelfAndRepeatedArcsAndEmptyGraphs) {
    Graph empty;
    vklayout::Result r = vklayout::layout(empty);
    EXPECT_TRUE(r.position.empty());
    Graph g = graphOf(3, {{0, 0}, {0, 1}, {0, 1}, {1, 2}, {2, 1}, {5, 1}});
    r = vklayout::layout(g);
    ASSERT_EQ(r.arcPath.size(), g.arcs.size());
    EXPECT_EQ(r.arcPath[0].size(), 2u); // a self-arc is a point on its node
    EXPECT_TRUE(r.arcPath[5].empty());  // an arc to a node that does not exist is not drawn
    EXPECT_FALSE(vklayout::anyOverlap(g, r.position));
    EXPECT_LT(r.position[0].y, r.position[1].y);
}

TEST(Layout, ScenesHaveNoOverlapFewCrossingsAndNoArcThroughANode) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
        Graph g = sceneLike(60, seed);
        // Some taller nodes (texture pictures): arcs must not cut through them either.
        for (int v = 0; v < g.nodeCount(); v += 7)
            g.height[v] = 70;
        vklayout::Result r = vklayout::layout(g);
        expectParentsAbove(g, r);
        EXPECT_FALSE(vklayout::anyOverlap(g, r.position)) << seed;
        // Each arc crossing fewer than one other arc on average is a readable drawing.
        EXPECT_LT(crossings(g, r), static_cast<long>(g.arcs.size())) << seed;
        EXPECT_EQ(vklayout::countThroughNodes(g, r.position, r.arcPath, g.arcs), 0) << seed;
        // Every arc starts on its tail's box and ends on its head's.
        for (size_t i = 0; i < g.arcs.size(); ++i) {
            auto [a, b] = g.arcs[i];
            if (a == b)
                continue;
            const auto &path = r.arcPath[i];
            ASSERT_GE(path.size(), 2u);
            auto onBox = [&](Point p, int v) {
                Point c = r.position[v];
                return p.x >= c.x - 0.5 && p.x <= c.x + g.width[v] + 0.5 && p.y >= c.y - 0.5 &&
                       p.y <= c.y + g.height[v] + 0.5;
            };
            EXPECT_TRUE(onBox(path.front(), a) && onBox(path.back(), b)) << a << " -> " << b;
        }
    }
}

TEST(Layout, ArcsIntoOneNodeMeetItAtDistinctPointsInTheirOrder) {
    // Four parents share one child (a shared material).
    Graph g = graphOf(5, {{0, 4}, {1, 4}, {2, 4}, {3, 4}});
    vklayout::Result r = vklayout::layout(g);
    std::vector<std::pair<double, double>> ends; // (tail x, end x on the child)
    for (const auto &path : r.arcPath)
        ends.emplace_back(path.front().x, path.back().x);
    std::sort(ends.begin(), ends.end());
    for (size_t i = 1; i < ends.size(); ++i)
        EXPECT_GT(ends[i].second, ends[i - 1].second + 1) << "ends apart and in the tails' order";
}

TEST(Layout, LongArcsAndLooseRootsAreDrawnBesideWhatTheyJoin) {
    // A root over a chain of three, and a long arc from the root to the chain's end; a loose
    // root links into the chain's end too.
    Graph g = graphOf(6, {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {4, 3}, {4, 5}});
    vklayout::Result r = vklayout::layout(g);
    EXPECT_EQ(vklayout::countThroughNodes(g, r.position, r.arcPath, g.arcs), 0);
    EXPECT_GT(r.arcPath[3].size(), 2u) << "the long arc bends around the chain";
    // The loose root lies one layer above what it links into, not at the top.
    EXPECT_EQ(r.layer[4], r.layer[3] - 1);
}

TEST(Layout, ParentsStayCentredUnderAWidthLimit) {
    // The widget lays out with a width limit; rows must keep their alignment under it.
    Graph g = graphOf(1, {});
    for (int i = 0; i < 8; ++i)
        g.arcs.emplace_back(0, g.addNode(60, 25));
    vklayout::Options options;
    options.maxWidth = 30000;
    vklayout::Result r = vklayout::layout(g, options);
    double parent = r.position[0].x + g.width[0] / 2;
    double left = 1e9, right = -1e9;
    for (int v = 1; v < g.nodeCount(); ++v) {
        left = std::min(left, r.position[v].x + g.width[v] / 2);
        right = std::max(right, r.position[v].x + g.width[v] / 2);
    }
    EXPECT_NEAR(parent, (left + right) / 2, 1.0);
}

TEST(Layout, WideLayersFoldIntoRowsBelowTheirParents) {
    Graph g;
    int root = g.addNode(50, 25);
    for (int i = 0; i < 200; ++i)
        g.arcs.emplace_back(root, g.addNode(80, 25));
    vklayout::Options options;
    options.maxWidth = 2000;
    vklayout::Result r = vklayout::layout(g, options);
    EXPECT_LE(r.width, 2000 + 2 * options.margin + 1);
    for (int v = 0; v < g.nodeCount(); ++v)
        EXPECT_LE(r.position[v].x + g.width[v], 2000 + options.margin + 1);
    EXPECT_FALSE(vklayout::anyOverlap(g, r.position));
    expectParentsAbove(g, r);
}

TEST(Layout, SubtreeLayoutKeepsTheRootAndOthersInPlace) {
    Graph g = graphOf(6, {{0, 1}, {0, 2}, {2, 3}, {2, 4}, {2, 5}});
    vklayout::Result r = vklayout::layout(g);
    std::vector<Point> position = r.position;
    position[4] = {0, 0}; // disturbed
    vklayout::layoutSubtree(g, 2, position);
    EXPECT_EQ(position[2].x, r.position[2].x);
    EXPECT_EQ(position[0].x, r.position[0].x);
    EXPECT_EQ(position[1].x, r.position[1].x);
    for (int c : {3, 4, 5})
        EXPECT_GT(position[c].y, position[2].y + g.height[2]);
}

// Four times the size: quadratic growth would take sixteen times as long.
TEST(Layout, GrowthIsWellBelowQuadratic) {
    auto timeOf = [](int objects) {
        Graph g = sceneLike(objects, 7);
        auto start = std::chrono::steady_clock::now();
        vklayout::layout(g);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    timeOf(200); // warm-up
    double small = timeOf(1000), large = timeOf(4000);
    EXPECT_LT(large, small * 10) << small << " s for 1000, " << large << " s for 4000";
}

} // namespace
