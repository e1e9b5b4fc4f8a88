// Layered layout of a directed graph, with no dependency on X: layers that keep arcs short, long
// arcs split into chains of virtual points, crossing reduction by median sweeps,
// transpositions and sifting, coordinates that centre parents over their children and keep
// long arcs straight where the rows leave room, and arcs routed as polylines that pass no node.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace vklayout {

struct Point {
    double x = 0;
    double y = 0;
};

struct Graph {
    // Node sizes in pixels; the node count is their number.
    std::vector<double> width;
    std::vector<double> height;
    // Arcs (from, to) as node indices. Self-arcs and repeated arcs are allowed and drawn once.
    std::vector<std::pair<int, int>> arcs;

    int addNode(double w, double h) {
        width.push_back(w);
        height.push_back(h);
        return static_cast<int>(width.size()) - 1;
    }
    int nodeCount() const { return static_cast<int>(width.size()); }
};

struct Options {
    double nodeGap = 16;  // least horizontal space between two nodes of a row
    double layerGap = 60; // vertical space between layers
    double margin = 10;   // around the whole drawing
    double maxWidth = 0;  // > 0: a layer wider than this is folded into several rows
    int sweeps = 4;       // crossing reduction gives up after this many rounds (a median sweep and
                          // its transpositions) that gain almost nothing; big graphs get fewer rounds
};

struct Result {
    std::vector<Point> position;             // top-left corner of each node
    std::vector<int> layer;                  // layer of each node, 0 at the top
    std::vector<std::vector<Point>> arcPath; // per input arc: points from the tail's border to
                                             // the head's border, bends included; a self-arc
                                             // is its node's centre twice
    double width = 0;                        // size of the whole drawing
    double height = 0;
};

Result layout(const Graph &graph, const Options &options = {});

// Places the descendants of `root` below it (by the arcs) with the same method, laid out on their
// own and moved so that `root` stays where `position` has it; every other node keeps its position.
// Nothing is pushed apart: a subtree may come to overlap the nodes around it (anyOverlap tells).
void layoutSubtree(const Graph &graph, int root, std::vector<Point> &position, const Options &options = {});

// Number of pairs of arc segments that cross (paths as polylines; arcs that share an end node
// are not counted against each other).
long countCrossings(const std::vector<std::vector<Point>> &paths,
                    const std::vector<std::pair<int, int>> &arcs);

// Number of arc segments (paths as polylines) that pass through the box of a node other than
// their arc's two ends.
long countThroughNodes(const Graph &graph, const std::vector<Point> &position,
                       const std::vector<std::vector<Point>> &paths, const std::vector<std::pair<int, int>> &arcs);

// True if any two node boxes overlap.
bool anyOverlap(const Graph &graph, const std::vector<Point> &position);

} // namespace vklayout
