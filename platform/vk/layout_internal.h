// The layered graph shared by the phases of the layout (layout.cpp) and its crossing reduction
// (layout_order.cpp). Not for use outside the layout.
#pragma once

#include "platform/vk/layout.h"

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

namespace vklayout::detail {

// Every node of the layered graph, real or virtual, is an index into its per-node vectors. Real
// nodes keep their input index; virtual points follow them.
using Node = std::size_t;

// The graph as the layered method sees it: acyclic, every edge one layer long (long arcs run
// through chains of virtual points), and each layer an ordered row.
struct Layered {
    std::size_t realCount = 0;
    std::vector<int> layer;               // per node
    std::vector<std::vector<Node>> up;    // neighbours in the layer above
    std::vector<std::vector<Node>> down;  // neighbours in the layer below
    std::vector<std::vector<Node>> rows;  // per layer, nodes in order
    std::vector<std::size_t> pos;         // index of each node in its row
    std::vector<std::vector<Node>> chain; // per unique edge: upper end, virtual points..., lower end
    std::vector<bool> reversed;           // per unique edge: drawn against the arc's direction
    std::vector<long> edgeOfArc;          // per input arc: its unique edge, or -1 (self-arc, bad end)

    std::size_t size() const { return layer.size(); }
    // Nodes and edges together: what one pass over the graph costs.
    std::size_t nodesAndEdges() const {
        std::size_t n = size();
        for (const auto &d : down)
            n += d.size();
        return n;
    }
    std::size_t widest() const {
        std::size_t w = 0;
        for (const auto &row : rows)
            w = std::max(w, row.size());
        return w;
    }
    bool isVirtual(Node v) const { return v >= realCount; }
    void renumber(std::size_t l) {
        for (std::size_t i = 0; i < rows[l].size(); ++i)
            pos[rows[l][i]] = i;
    }
    void renumberAll() {
        for (std::size_t l = 0; l < rows.size(); ++l)
            renumber(l);
    }
};

// Moves nodes between layers so that the edges (upper, lower) are as short as possible in total,
// every edge keeping at least one layer; `layer` must have every edge pointing down already. A
// connected part whose size would cost more than about `maxWork` steps is left as it is.
void shortenEdges(std::size_t n, const std::vector<std::pair<Node, Node>> &edges, std::vector<int> &layer,
                  long maxWork);

// Orders every row so that few edges cross; a search gives up after `patience` rounds of
// sweeps that gain (almost) nothing.
void reduceCrossings(Layered &g, int patience);

// The rows as a depth-first search finds them: from `starts` in their order, down the edges (up
// with `upwards`), neighbours in their order or, given `random`, shuffled (and the starts too).
// `g.rows` gives only the number of rows.
std::vector<std::vector<Node>> depthFirstRows(const Layered &g, std::vector<Node> starts, bool upwards,
                                              std::mt19937 *random);

} // namespace vklayout::detail
