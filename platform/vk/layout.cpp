// The layered layout in its phases: make the graph acyclic, assign layers, split long arcs into
// chains of virtual points, order the rows (layout_order.cpp), place the nodes, route the arcs.
#include "platform/vk/layout_internal.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace vklayout {

using detail::Layered;
using detail::Node;

namespace {

long long edgeKey(Node a, Node b) {
    return static_cast<long long>((static_cast<unsigned long long>(a) << 32) | b);
}

// The arcs as edges pointing down: unique, loop-free, those closing a cycle turned round. An arc
// and its reverse become one edge.
struct Acyclic {
    std::size_t nodes = 0;
    std::vector<std::pair<Node, Node>> edges; // (upper, lower)
    std::vector<long> edgeOfArc;              // per input arc, -1 when it has no edge
    std::vector<bool> arcReversed;            // per input arc: its edge points against it
};

// Marks the edges that close a cycle, found by depth-first search from the roots first, so that
// the edges turned round are those pointing back up towards a root.
std::vector<bool> backEdges(std::size_t n, const std::vector<std::pair<Node, Node>> &edges) {
    std::vector<std::vector<std::size_t>> out(n);
    std::vector<int> indegree(n, 0);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        out[edges[e].first].push_back(e);
        ++indegree[edges[e].second];
    }
    std::vector<bool> back(edges.size(), false);
    std::vector<char> state(n, 0); // 0 new, 1 on the stack, 2 done
    std::vector<std::pair<Node, std::size_t>> stack;
    auto run = [&](Node start) {
        if (state[start])
            return;
        state[start] = 1;
        stack.emplace_back(start, 0);
        while (!stack.empty()) {
            auto &[v, next] = stack.back();
            if (next == out[v].size()) {
                state[v] = 2;
                stack.pop_back();
                continue;
            }
            std::size_t e = out[v][next++];
            Node w = edges[e].second;
            if (state[w] == 1)
                back[e] = true;
            else if (state[w] == 0) {
                state[w] = 1;
                stack.emplace_back(w, 0);
            }
        }
    };
    for (Node v = 0; v < n; ++v)
        if (indegree[v] == 0)
            run(v);
    for (Node v = 0; v < n; ++v)
        run(v);
    return back;
}

Acyclic makeAcyclic(const Graph &graph) {
    Acyclic a;
    a.nodes = static_cast<std::size_t>(graph.nodeCount());
    std::vector<std::pair<Node, Node>> directed;
    std::vector<long> directedOfArc(graph.arcs.size(), -1);
    std::unordered_map<long long, long> seen;
    for (std::size_t i = 0; i < graph.arcs.size(); ++i) {
        auto [from, to] = graph.arcs[i];
        if (from == to || from < 0 || to < 0 || from >= graph.nodeCount() || to >= graph.nodeCount())
            continue;
        Node f = static_cast<Node>(from), t = static_cast<Node>(to);
        auto [it, added] = seen.emplace(edgeKey(f, t), static_cast<long>(directed.size()));
        if (added)
            directed.emplace_back(f, t);
        directedOfArc[i] = it->second;
    }
    std::vector<bool> back = backEdges(a.nodes, directed);
    std::vector<long> edgeOfDirected(directed.size());
    std::unordered_map<long long, long> down;
    for (std::size_t e = 0; e < directed.size(); ++e) {
        auto [upper, lower] = directed[e];
        if (back[e])
            std::swap(upper, lower);
        auto [it, added] = down.emplace(edgeKey(upper, lower), static_cast<long>(a.edges.size()));
        if (added)
            a.edges.emplace_back(upper, lower);
        edgeOfDirected[e] = it->second;
    }
    a.edgeOfArc.assign(graph.arcs.size(), -1);
    a.arcReversed.assign(graph.arcs.size(), false);
    for (std::size_t i = 0; i < graph.arcs.size(); ++i) {
        long d = directedOfArc[i];
        if (d < 0)
            continue;
        a.edgeOfArc[i] = edgeOfDirected[static_cast<std::size_t>(d)];
        a.arcReversed[i] = back[static_cast<std::size_t>(d)];
    }
    return a;
}

// Layers: longest path from the roots first, so that every edge points down; then the layering
// of least total edge length (network simplex), and each node moves, within the room its parents
// and children leave it, to a layer where its edges are shortest in total (a median of the
// layers its neighbours would put it on). Short edges mean few virtual points and few crossings;
// a loose root comes to lie just above what it links into. Invariant: every edge keeps pointing
// at least one layer down, and the total edge length never grows.
std::vector<int> assignLayers(const Acyclic &a) {
    std::size_t n = a.nodes;
    std::vector<std::vector<Node>> out(n), in(n);
    std::vector<int> indegree(n, 0);
    for (auto [u, w] : a.edges) {
        out[u].push_back(w);
        in[w].push_back(u);
        ++indegree[w];
    }
    std::vector<int> layer(n, 0);
    std::vector<Node> order;
    for (Node v = 0; v < n; ++v)
        if (indegree[v] == 0)
            order.push_back(v);
    for (std::size_t i = 0; i < order.size(); ++i)
        for (Node w : out[order[i]]) {
            layer[w] = std::max(layer[w], layer[order[i]] + 1);
            if (--indegree[w] == 0)
                order.push_back(w);
        }
    // Least total length where that is affordable; the median moves below then only even out
    // what the exact method left as ties, or do the work alone on very large graphs.
    detail::shortenEdges(n, a.edges, layer, 4000000);
    std::vector<int> wants;
    auto settle = [&](Node v) {
        int lo = INT_MIN, hi = INT_MAX;
        wants.clear();
        for (Node p : in[v]) {
            lo = std::max(lo, layer[p] + 1);
            wants.push_back(layer[p] + 1);
        }
        for (Node c : out[v]) {
            hi = std::min(hi, layer[c] - 1);
            wants.push_back(layer[c] - 1);
        }
        if (wants.empty())
            return false;
        std::sort(wants.begin(), wants.end());
        int target = std::clamp(layer[v], wants[(wants.size() - 1) / 2], wants[wants.size() / 2]);
        target = std::clamp(target, lo, std::max(lo, hi));
        if (target == layer[v])
            return false;
        layer[v] = target;
        return true;
    };
    for (int round = 0; round < 8; ++round) {
        bool moved = false;
        for (std::size_t i = order.size(); i-- > 0;)
            moved = settle(order[i]) || moved;
        for (Node v : order)
            moved = settle(v) || moved;
        if (!moved)
            break;
    }
    int top = n ? *std::min_element(layer.begin(), layer.end()) : 0;
    for (int &l : layer)
        l -= top;
    for ([[maybe_unused]] auto [u, w] : a.edges)
        assert(layer[w] > layer[u]);
    return layer;
}

// Splits every edge longer than one layer into a chain of virtual points, one per layer crossed,
// and makes the first order of the rows: depth-first from the roots, so that a subtree starts in
// one piece.
Layered buildLayered(const Acyclic &a) {
    Layered g;
    g.realCount = a.nodes;
    g.layer = assignLayers(a);
    g.up.resize(a.nodes);
    g.down.resize(a.nodes);
    g.chain.resize(a.edges.size());
    for (std::size_t e = 0; e < a.edges.size(); ++e) {
        auto [upper, lower] = a.edges[e];
        std::vector<Node> &chain = g.chain[e];
        chain.push_back(upper);
        for (int l = g.layer[upper] + 1; l <= g.layer[lower]; ++l) {
            Node v = lower;
            if (l < g.layer[lower]) {
                v = g.size();
                g.layer.push_back(l);
                g.up.emplace_back();
                g.down.emplace_back();
            }
            g.down[chain.back()].push_back(v);
            g.up[v].push_back(chain.back());
            chain.push_back(v);
        }
    }
    g.edgeOfArc = a.edgeOfArc;
    g.reversed = a.arcReversed;

    int layers = 0;
    for (int l : g.layer)
        layers = std::max(layers, l + 1);
    g.rows.resize(static_cast<std::size_t>(layers));
    std::vector<Node> roots;
    for (Node v = 0; v < a.nodes; ++v)
        if (g.up[v].empty())
            roots.push_back(v);
    g.rows = detail::depthFirstRows(g, std::move(roots), false, nullptr);
    g.pos.assign(g.size(), 0);
    g.renumberAll();
    return g;
}

// Least-squares placement of one row: centres x_i as near as possible to `want` while keeping
// x_i - x_{i-1} >= gap_i. With y_i = x_i - (sum of gaps up to i) the constraint becomes y
// non-decreasing, which pool-adjacent-violators solves exactly in one pass.
void placeRow(const std::vector<double> &want, const std::vector<double> &gap, std::vector<double> &x) {
    std::size_t k = want.size();
    std::vector<double> offset(k, 0);
    for (std::size_t i = 1; i < k; ++i)
        offset[i] = offset[i - 1] + gap[i];
    struct Block {
        double sum;
        double count;
        std::size_t end;
    };
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < k; ++i) {
        blocks.push_back({want[i] - offset[i], 1, i + 1});
        while (blocks.size() > 1) {
            Block &b = blocks.back();
            Block &a = blocks[blocks.size() - 2];
            if (a.sum / a.count <= b.sum / b.count)
                break;
            a.sum += b.sum;
            a.count += b.count;
            a.end = b.end;
            blocks.pop_back();
        }
    }
    std::size_t i = 0;
    for (const Block &b : blocks)
        for (double y = b.sum / b.count; i < b.end; ++i)
            x[i] = y + offset[i];
}

// Node sizes for every node of the layered graph; virtual points have none.
struct Sizes {
    std::vector<double> w;
    std::vector<double> h;
};

// Long arcs run straight: the virtual points of each chain move to one common x within the room
// that every row they lie on leaves between their neighbours: the x of that room nearest to the
// middle of where they are. A chain with no common room keeps its bends.
template <typename Gap>
void straightenChains(const Layered &g, std::vector<double> &cx, const Gap &gapBetween) {
    std::vector<double> xs;
    for (const auto &chain : g.chain) {
        if (chain.size() < 4)
            continue; // at most one virtual point: straight by nature
        double lo = -HUGE_VAL, hi = HUGE_VAL;
        xs.clear();
        for (std::size_t k = 1; k + 1 < chain.size(); ++k) {
            Node v = chain[k];
            const auto &row = g.rows[static_cast<std::size_t>(g.layer[v])];
            std::size_t i = g.pos[v];
            if (i > 0)
                lo = std::max(lo, cx[row[i - 1]] + gapBetween(row[i - 1], v));
            if (i + 1 < row.size())
                hi = std::min(hi, cx[row[i + 1]] - gapBetween(v, row[i + 1]));
            xs.push_back(cx[v]);
        }
        if (lo > hi)
            continue;
        auto middle = xs.begin() + static_cast<long>(xs.size() / 2);
        std::nth_element(xs.begin(), middle, xs.end());
        for (std::size_t k = 1; k + 1 < chain.size(); ++k)
            cx[chain[k]] = std::clamp(*middle, lo, hi);
    }
}

// Horizontal centres. Down passes line children up under their parents and virtual points
// under their predecessors; the final up pass centres every parent over its children, which is
// what a reader of a tree expects. Each pass places a row exactly (least squares under the
// gaps), so the drawing stays as narrow as its widest rows allow. (Aligning every node with a
// median neighbour in four directions and balancing keeps more long arcs straight, but drew
// generated scenes nearly twice as wide.)
std::vector<double> assignX(const Layered &g, const Sizes &size, const Options &options) {
    std::vector<double> cx(g.size(), 0);
    auto gapBetween = [&](Node a, Node b) {
        double space = g.isVirtual(a) || g.isVirtual(b) ? options.nodeGap / 2 : options.nodeGap;
        return (size.w[a] + size.w[b]) / 2 + space;
    };
    for (const auto &row : g.rows) {
        double x = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                x += gapBetween(row[i - 1], row[i]);
            cx[row[i]] = x;
        }
    }
    std::vector<double> want, gap, x;
    auto pass = [&](std::size_t l, bool fromAbove) {
        const auto &row = g.rows[l];
        want.assign(row.size(), 0);
        gap.assign(row.size(), 0);
        x.assign(row.size(), 0);
        for (std::size_t i = 0; i < row.size(); ++i) {
            Node v = row[i];
            const auto &nb = fromAbove ? g.up[v] : g.down[v];
            double sum = 0;
            for (Node w : nb)
                sum += cx[w];
            want[i] = nb.empty() ? cx[v] : sum / static_cast<double>(nb.size());
            if (i > 0)
                gap[i] = gapBetween(row[i - 1], v);
        }
        placeRow(want, gap, x);
        for (std::size_t i = 0; i < row.size(); ++i)
            cx[row[i]] = x[i];
    };
    for (int round = 0; round < 3; ++round) {
        for (std::size_t l = 1; l < g.rows.size(); ++l)
            pass(l, true);
        for (std::size_t l = g.rows.size(); l-- > 1;)
            pass(l - 1, false);
    }
    straightenChains(g, cx, gapBetween);
    return cx;
}

// Vertical places, and the band each layer takes (arcs cross a band only vertically, so they
// meet no node of it).
struct Placement {
    std::vector<double> cx, cy;
    std::vector<double> bandTop, bandBottom; // per layer
    double width = 0, height = 0;
};

// A layer wider than maxWidth is folded into rows packed left to right in its order; its band
// grows by the extra rows, so every layer still lies wholly below the one above.
Placement place(const Layered &g, const Sizes &size, const Options &options) {
    Placement p;
    p.cx = assignX(g, size, options);
    p.cy.assign(g.size(), 0);
    std::vector<double> &cx = p.cx;
    // The drawing starts at x = 0; only then can a row be checked against maxWidth.
    double start = 0;
    bool any = false;
    for (const auto &row : g.rows)
        if (!row.empty()) {
            double left = cx[row.front()] - size.w[row.front()] / 2;
            start = any ? std::min(start, left) : left;
            any = true;
        }
    for (double &x : cx)
        x -= start;
    double top = options.margin;
    double minX = 0, maxX = 0;
    bool first = true;
    for (const auto &row : g.rows) {
        double rowHeight = 0;
        for (Node v : row)
            rowHeight = std::max(rowHeight, size.h[v]);
        double left = row.empty() ? 0 : cx[row.front()] - size.w[row.front()] / 2;
        double right = row.empty() ? 0 : cx[row.back()] + size.w[row.back()] / 2;
        int rows = 1;
        if (options.maxWidth > 0 && right - left > options.maxWidth) {
            double x = 0;
            for (Node v : row) {
                double w = size.w[v];
                if (x > 0 && x + w > options.maxWidth) {
                    x = 0;
                    ++rows;
                }
                cx[v] = x + w / 2;
                p.cy[v] = top + (rows - 1) * (rowHeight + options.nodeGap) + rowHeight / 2;
                x += w + options.nodeGap;
            }
            left = 0;
            right = options.maxWidth;
        } else {
            // Centring over folded children may have pushed this layer past the limit.
            double over = options.maxWidth > 0 ? right - options.maxWidth : 0;
            if (over > 0) {
                for (Node v : row)
                    cx[v] -= over;
                left -= over;
                right -= over;
            }
            for (Node v : row)
                p.cy[v] = top + rowHeight / 2;
        }
        if (!row.empty()) {
            if (first || left < minX)
                minX = left;
            if (first || right > maxX)
                maxX = right;
            first = false;
        }
        double bottom = top + rows * rowHeight + (rows - 1) * options.nodeGap;
        p.bandTop.push_back(top);
        p.bandBottom.push_back(bottom);
        top = bottom + options.layerGap;
    }
    double shift = options.margin - minX;
    for (double &x : cx)
        x += shift;
    p.width = maxX - minX + 2 * options.margin;
    p.height = top - options.layerGap + options.margin;
    return p;
}

// Where each edge meets its two nodes: the edges leaving a node's bottom (entering its top) are
// spread evenly along that side, in the order of the points they lead to, so that arrowheads do
// not pile up in one spot and the spreading adds no crossing.
struct Ports {
    std::vector<double> upperX; // per edge, on its upper node's bottom side
    std::vector<double> lowerX; // per edge, on its lower node's top side
};

Ports spreadPorts(const Layered &g, const Sizes &size, const std::vector<double> &cx) {
    Ports ports;
    ports.upperX.assign(g.chain.size(), 0);
    ports.lowerX.assign(g.chain.size(), 0);
    std::vector<std::vector<std::pair<double, std::size_t>>> below(g.realCount), above(g.realCount);
    for (std::size_t e = 0; e < g.chain.size(); ++e) {
        const auto &c = g.chain[e];
        below[c.front()].emplace_back(cx[c[1]], e);
        above[c.back()].emplace_back(cx[c[c.size() - 2]], e);
    }
    auto spread = [&](Node v, std::vector<std::pair<double, std::size_t>> &ends, std::vector<double> &x) {
        std::sort(ends.begin(), ends.end());
        double left = cx[v] - size.w[v] / 2, step = size.w[v] / static_cast<double>(ends.size() + 1);
        for (std::size_t i = 0; i < ends.size(); ++i)
            x[ends[i].second] = left + step * static_cast<double>(i + 1);
    };
    for (Node v = 0; v < g.realCount; ++v) {
        spread(v, below[v], ports.upperX);
        spread(v, above[v], ports.lowerX);
    }
    return ports;
}

// The polyline of one edge from its upper to its lower node. Inside a layer's band it runs
// vertically; it bends only in the gaps between bands, where there are no nodes.
std::vector<Point> route(const Layered &g, const Sizes &size, const Placement &p, const Ports &ports,
                         std::size_t e) {
    const auto &chain = g.chain[e];
    auto band = [&](Node v) { return static_cast<std::size_t>(g.layer[v]); };
    std::vector<Point> path;
    auto add = [&](double x, double y) {
        if (path.empty() || path.back().x != x || path.back().y != y)
            path.push_back({x, y});
    };
    Node upper = chain.front(), lower = chain.back();
    add(ports.upperX[e], p.cy[upper] + size.h[upper] / 2);
    add(ports.upperX[e], p.bandBottom[band(upper)]);
    for (std::size_t k = 1; k + 1 < chain.size(); ++k) {
        add(p.cx[chain[k]], p.bandTop[band(chain[k])]);
        add(p.cx[chain[k]], p.bandBottom[band(chain[k])]);
    }
    add(ports.lowerX[e], p.bandTop[band(lower)]);
    add(ports.lowerX[e], p.cy[lower] - size.h[lower] / 2);
    if (path.size() == 1)
        path.push_back(path.front());
    return path;
}

} // namespace

Result layout(const Graph &graph, const Options &options) {
    Result result;
    std::size_t n = static_cast<std::size_t>(graph.nodeCount());
    result.position.resize(n);
    result.layer.resize(n);
    result.arcPath.resize(graph.arcs.size());
    if (n == 0) {
        result.width = result.height = 2 * options.margin;
        return result;
    }
    Layered g = buildLayered(makeAcyclic(graph));
    detail::reduceCrossings(g, options.sweeps);

    Sizes size;
    size.w.assign(g.size(), 0);
    size.h.assign(g.size(), 0);
    for (Node v = 0; v < n; ++v) {
        size.w[v] = std::max(0.0, graph.width[v]);
        size.h[v] = std::max(0.0, graph.height[v]);
    }
    Placement p = place(g, size, options);
    result.width = p.width;
    result.height = p.height;
    for (Node v = 0; v < n; ++v) {
        result.position[v] = {p.cx[v] - size.w[v] / 2, p.cy[v] - size.h[v] / 2};
        result.layer[v] = g.layer[v];
    }
    Ports ports = spreadPorts(g, size, p.cx);
    std::vector<std::vector<Point>> paths(g.chain.size());
    for (std::size_t e = 0; e < g.chain.size(); ++e)
        paths[e] = route(g, size, p, ports, e);
    for (std::size_t i = 0; i < graph.arcs.size(); ++i) {
        long e = g.edgeOfArc[i];
        auto &path = result.arcPath[i];
        if (e < 0) {
            int v = graph.arcs[i].first;
            if (v >= 0 && static_cast<Node>(v) < n)
                path.assign(2, {p.cx[static_cast<Node>(v)], p.cy[static_cast<Node>(v)]});
            continue;
        }
        path = paths[static_cast<std::size_t>(e)];
        if (g.reversed[i])
            std::reverse(path.begin(), path.end());
    }
    return result;
}

void layoutSubtree(const Graph &graph, int root, std::vector<Point> &position, const Options &options) {
    std::size_t n = static_cast<std::size_t>(graph.nodeCount());
    if (root < 0 || static_cast<std::size_t>(root) >= n || position.size() != n)
        return;
    auto valid = [&](std::pair<int, int> arc) {
        return arc.first >= 0 && arc.second >= 0 && static_cast<std::size_t>(arc.first) < n &&
               static_cast<std::size_t>(arc.second) < n;
    };
    std::vector<std::vector<Node>> out(n);
    for (auto arc : graph.arcs)
        if (valid(arc))
            out[static_cast<Node>(arc.first)].push_back(static_cast<Node>(arc.second));
    std::vector<long> local(n, -1);
    std::vector<Node> members{static_cast<Node>(root)};
    local[members[0]] = 0;
    for (std::size_t i = 0; i < members.size(); ++i)
        for (Node w : out[members[i]])
            if (local[w] < 0) {
                local[w] = static_cast<long>(members.size());
                members.push_back(w);
            }
    Graph sub;
    for (Node v : members)
        sub.addNode(graph.width[v], graph.height[v]);
    for (auto arc : graph.arcs) {
        if (!valid(arc) || arc.second == root)
            continue;
        long a = local[static_cast<Node>(arc.first)], b = local[static_cast<Node>(arc.second)];
        if (a >= 0 && b >= 0)
            sub.arcs.emplace_back(static_cast<int>(a), static_cast<int>(b));
    }
    Options subOptions = options;
    subOptions.margin = 0;
    Result placed = layout(sub, subOptions);
    Point anchor = position[members[0]];
    double dx = anchor.x - placed.position[0].x, dy = anchor.y - placed.position[0].y;
    for (std::size_t i = 1; i < members.size(); ++i)
        position[members[i]] = {placed.position[i].x + dx, placed.position[i].y + dy};
}

} // namespace vklayout
