#include "platform/vk/layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace vklayout {

namespace {

// The graph as the layered method sees it: acyclic, every edge one layer long (long arcs run
// through dummy nodes), and each layer an ordered row.
struct Layered {
    int realCount = 0;
    std::vector<int> layer;              // per node, real and dummy
    std::vector<std::vector<int>> up;    // neighbours in the layer above
    std::vector<std::vector<int>> down;  // neighbours in the layer below
    std::vector<std::vector<int>> rows;  // per layer, nodes in order
    std::vector<int> pos;                // index of each node in its row
    std::vector<std::vector<int>> chain; // per unique edge: tail, dummies..., head (top to bottom)
    std::vector<bool> reversed;          // per unique edge: drawn against the arc's direction
    std::vector<int> edgeOfArc;          // per input arc: unique edge, or -1 for a self-arc
};

long long edgeKey(int a, int b) {
    return (static_cast<long long>(a) << 32) | static_cast<unsigned>(b);
}

// Unique, loop-free edges of the input. An arc and its reverse both stay: they are two links.
std::vector<std::pair<int, int>> uniqueEdges(const Graph &graph, std::vector<int> &edgeOfArc) {
    std::vector<std::pair<int, int>> edges;
    std::unordered_map<long long, int> seen;
    edgeOfArc.assign(graph.arcs.size(), -1);
    for (size_t i = 0; i < graph.arcs.size(); ++i) {
        auto [a, b] = graph.arcs[i];
        if (a == b || a < 0 || b < 0 || a >= graph.nodeCount() || b >= graph.nodeCount())
            continue;
        auto [it, added] = seen.emplace(edgeKey(a, b), static_cast<int>(edges.size()));
        if (added)
            edges.emplace_back(a, b);
        edgeOfArc[i] = it->second;
    }
    return edges;
}

// Marks the edges that close a cycle (found by depth-first search from the roots first, so that
// the edges reversed are those pointing back up towards a root), to be drawn reversed.
std::vector<bool> backEdges(int n, const std::vector<std::pair<int, int>> &edges) {
    std::vector<std::vector<int>> out(static_cast<size_t>(n));
    std::vector<int> indegree(static_cast<size_t>(n), 0);
    for (size_t e = 0; e < edges.size(); ++e) {
        out[static_cast<size_t>(edges[e].first)].push_back(static_cast<int>(e));
        ++indegree[static_cast<size_t>(edges[e].second)];
    }
    std::vector<bool> back(edges.size(), false);
    std::vector<char> state(static_cast<size_t>(n), 0); // 0 new, 1 on the stack, 2 done
    std::vector<std::pair<int, size_t>> stack;
    auto run = [&](int start) {
        if (state[static_cast<size_t>(start)])
            return;
        state[static_cast<size_t>(start)] = 1;
        stack.emplace_back(start, 0);
        while (!stack.empty()) {
            auto &[v, next] = stack.back();
            const auto &list = out[static_cast<size_t>(v)];
            if (next == list.size()) {
                state[static_cast<size_t>(v)] = 2;
                stack.pop_back();
                continue;
            }
            int e = list[next++];
            int w = edges[static_cast<size_t>(e)].second;
            if (state[static_cast<size_t>(w)] == 1)
                back[static_cast<size_t>(e)] = true;
            else if (state[static_cast<size_t>(w)] == 0) {
                state[static_cast<size_t>(w)] = 1;
                stack.emplace_back(w, 0);
            }
        }
    };
    for (int v = 0; v < n; ++v)
        if (indegree[static_cast<size_t>(v)] == 0)
            run(v);
    for (int v = 0; v < n; ++v)
        run(v);
    return back;
}

// Longest path from the roots: every edge points down at least one layer.
std::vector<int> assignLayers(int n, const std::vector<std::pair<int, int>> &dag) {
    std::vector<std::vector<int>> out(static_cast<size_t>(n));
    std::vector<int> indegree(static_cast<size_t>(n), 0);
    for (auto [a, b] : dag) {
        out[static_cast<size_t>(a)].push_back(b);
        ++indegree[static_cast<size_t>(b)];
    }
    std::vector<std::vector<int>> in(static_cast<size_t>(n));
    for (auto [a, b] : dag)
        in[static_cast<size_t>(b)].push_back(a);
    std::vector<int> layer(static_cast<size_t>(n), 0);
    std::vector<int> queue;
    for (int v = 0; v < n; ++v)
        if (indegree[static_cast<size_t>(v)] == 0)
            queue.push_back(v);
    for (size_t i = 0; i < queue.size(); ++i) {
        int v = queue[i];
        for (int w : out[static_cast<size_t>(v)]) {
            layer[static_cast<size_t>(w)] =
                std::max(layer[static_cast<size_t>(w)], layer[static_cast<size_t>(v)] + 1);
            if (--indegree[static_cast<size_t>(w)] == 0)
                queue.push_back(w);
        }
    }
    // Long arcs cost dummies and crossings. A node may sit anywhere between its lowest parent
    // and its highest child; moving it towards the side with more arcs shortens the arcs in
    // total (the weighted median of its neighbours' layers). Invariant:
    // every arc keeps pointing at least one layer down.
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        for (size_t i = queue.size(); i-- > 0;) {
            size_t v = static_cast<size_t>(queue[i]);
            if (out[v].empty() || out[v].size() <= in[v].size())
                continue;
            int low = 1 << 30;
            for (int w : out[v])
                low = std::min(low, layer[static_cast<size_t>(w)] - 1);
            if (low > layer[v]) {
                layer[v] = low;
                moved = true;
            }
        }
        for (size_t i = 0; i < queue.size(); ++i) {
            size_t v = static_cast<size_t>(queue[i]);
            if (in[v].empty())
                continue;
            int high = 0;
            for (int w : in[v])
                high = std::max(high, layer[static_cast<size_t>(w)] + 1);
            if (in[v].size() >= out[v].size() && high < layer[v]) {
                layer[v] = high;
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    return layer;
}

Layered buildLayered(const Graph &graph) {
    Layered g;
    int n = graph.nodeCount();
    g.realCount = n;
    std::vector<std::pair<int, int>> edges = uniqueEdges(graph, g.edgeOfArc);
    std::vector<bool> back = backEdges(n, edges);
    std::vector<std::pair<int, int>> dag;
    dag.reserve(edges.size());
    std::unordered_set<long long> present;
    for (size_t e = 0; e < edges.size(); ++e) {
        auto [a, b] = edges[e];
        if (back[e])
            std::swap(a, b);
        dag.emplace_back(a, b);
    }
    g.layer = assignLayers(n, dag);
    g.reversed = back;
    g.up.resize(static_cast<size_t>(n));
    g.down.resize(static_cast<size_t>(n));
    g.chain.resize(dag.size());
    for (size_t e = 0; e < dag.size(); ++e) {
        auto [a, b] = dag[e];
        std::vector<int> &chain = g.chain[e];
        chain.push_back(a);
        int prev = a;
        for (int l = g.layer[static_cast<size_t>(a)] + 1; l <= g.layer[static_cast<size_t>(b)]; ++l) {
            int v = b;
            if (l < g.layer[static_cast<size_t>(b)]) {
                v = static_cast<int>(g.layer.size());
                g.layer.push_back(l);
                g.up.emplace_back();
                g.down.emplace_back();
            }
            // An arc and its reverse may both be drawn top to bottom; one segment serves both.
            if (present.insert(edgeKey(prev, v)).second) {
                g.down[static_cast<size_t>(prev)].push_back(v);
                g.up[static_cast<size_t>(v)].push_back(prev);
            }
            chain.push_back(v);
            prev = v;
        }
    }
    int layers = 0;
    for (int l : g.layer)
        layers = std::max(layers, l + 1);
    g.rows.resize(static_cast<size_t>(layers));
    g.pos.assign(g.layer.size(), 0);
    // First order: depth-first from the roots, so that a subtree starts in one piece.
    std::vector<char> placed(g.layer.size(), 0);
    std::vector<int> queue;
    std::vector<int> stack;
    for (int root = 0; root < n; ++root) {
        if (!g.up[static_cast<size_t>(root)].empty() || placed[static_cast<size_t>(root)])
            continue;
        stack.push_back(root);
        while (!stack.empty()) {
            int v = stack.back();
            stack.pop_back();
            if (placed[static_cast<size_t>(v)])
                continue;
            placed[static_cast<size_t>(v)] = 1;
            queue.push_back(v);
            const auto &down = g.down[static_cast<size_t>(v)];
            for (auto it = down.rbegin(); it != down.rend(); ++it)
                if (!placed[static_cast<size_t>(*it)])
                    stack.push_back(*it);
        }
    }
    for (int v : queue) {
        auto &row = g.rows[static_cast<size_t>(g.layer[static_cast<size_t>(v)])];
        g.pos[static_cast<size_t>(v)] = static_cast<int>(row.size());
        row.push_back(v);
    }
    return g;
}

// Crossings between layer l and l+1: edges sorted by upper position, counted as inversions of
// their lower positions with a Fenwick tree (O(E log V)).
long crossingsBelow(const Layered &g, size_t l) {
    std::vector<std::pair<int, int>> ends;
    for (int v : g.rows[l])
        for (int w : g.down[static_cast<size_t>(v)])
            ends.emplace_back(g.pos[static_cast<size_t>(v)], g.pos[static_cast<size_t>(w)]);
    std::sort(ends.begin(), ends.end());
    size_t size = g.rows[l + 1].size() + 1;
    std::vector<int> tree(size, 0);
    long crossings = 0;
    long seen = 0;
    for (auto [a, b] : ends) {
        // Edges already counted whose lower end lies right of b cross this one.
        long notRight = 0;
        for (size_t i = static_cast<size_t>(b) + 1; i > 0; i -= i & (~i + 1))
            notRight += tree[i];
        crossings += seen - notRight;
        for (size_t i = static_cast<size_t>(b) + 1; i < size; i += i & (~i + 1))
            ++tree[i];
        ++seen;
    }
    return crossings;
}

long totalCrossings(const Layered &g) {
    long total = 0;
    for (size_t l = 0; l + 1 < g.rows.size(); ++l)
        total += crossingsBelow(g, l);
    return total;
}

void renumber(Layered &g, size_t l) {
    const auto &row = g.rows[l];
    for (size_t i = 0; i < row.size(); ++i)
        g.pos[static_cast<size_t>(row[i])] = static_cast<int>(i);
}

// Reorders one layer by the median (or barycenter) of each node's neighbour positions in the
// fixed layer. A node without neighbours there keeps its slot; the others are sorted into the
// remaining slots (mixing their own positions in as keys would scatter them at random).
void sortLayer(Layered &g, size_t l, bool fromAbove, bool median) {
    auto &row = g.rows[l];
    std::vector<std::pair<double, int>> keyed;
    std::vector<size_t> slots;
    std::vector<int> p;
    for (size_t i = 0; i < row.size(); ++i) {
        int v = row[i];
        const auto &nb = fromAbove ? g.up[static_cast<size_t>(v)] : g.down[static_cast<size_t>(v)];
        if (nb.empty())
            continue;
        p.clear();
        for (int w : nb)
            p.push_back(g.pos[static_cast<size_t>(w)]);
        double key;
        if (median) {
            std::sort(p.begin(), p.end());
            size_t m = p.size() / 2;
            key = p.size() % 2 ? p[m] : (p[m - 1] + p[m]) / 2.0;
        } else {
            key = std::accumulate(p.begin(), p.end(), 0.0) / static_cast<double>(p.size());
        }
        keyed.emplace_back(key, v);
        slots.push_back(i);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t k = 0; k < slots.size(); ++k)
        row[slots[k]] = keyed[k].second;
    renumber(g, l);
}

// Crossings among the edges of u and v towards one neighbour layer when u is left of v: pairs
// (a of u, b of v) with a right of b. Both lists sorted.
long pairCrossings(const std::vector<int> &pu, const std::vector<int> &pv) {
    long count = 0;
    size_t j = 0;
    for (int a : pu) {
        while (j < pv.size() && pv[j] < a)
            ++j;
        count += static_cast<long>(j);
    }
    return count;
}

void sortedPositions(const Layered &g, const std::vector<int> &nb, std::vector<int> &p) {
    p.clear();
    for (int w : nb)
        p.push_back(g.pos[static_cast<size_t>(w)]);
    if (p.size() > 1)
        std::sort(p.begin(), p.end());
}

// Swaps neighbours of a row while that lowers the crossings with both adjacent layers.
bool transposeLayer(Layered &g, size_t l) {
    auto &row = g.rows[l];
    bool improved = false;
    std::vector<int> uu, vu, ud, vd;
    for (size_t i = 0; i + 1 < row.size(); ++i) {
        int u = row[i], v = row[i + 1];
        const auto &upU = g.up[static_cast<size_t>(u)], &upV = g.up[static_cast<size_t>(v)];
        const auto &downU = g.down[static_cast<size_t>(u)], &downV = g.down[static_cast<size_t>(v)];
        // Most nodes are dummies with one arc each way: no lists needed.
        if (upU.size() <= 1 && upV.size() <= 1 && downU.size() <= 1 && downV.size() <= 1) {
            auto order = [&](const std::vector<int> &a, const std::vector<int> &b) {
                if (a.empty() || b.empty())
                    return 0;
                int pa = g.pos[static_cast<size_t>(a[0])], pb = g.pos[static_cast<size_t>(b[0])];
                return pa > pb ? 1 : pa < pb ? -1 : 0;
            };
            if (order(upU, upV) + order(downU, downV) > 0) {
                std::swap(row[i], row[i + 1]);
                g.pos[static_cast<size_t>(u)] = static_cast<int>(i + 1);
                g.pos[static_cast<size_t>(v)] = static_cast<int>(i);
                improved = true;
            }
            continue;
        }
        sortedPositions(g, g.up[static_cast<size_t>(u)], uu);
        sortedPositions(g, g.up[static_cast<size_t>(v)], vu);
        sortedPositions(g, g.down[static_cast<size_t>(u)], ud);
        sortedPositions(g, g.down[static_cast<size_t>(v)], vd);
        long now = pairCrossings(uu, vu) + pairCrossings(ud, vd);
        long swapped = pairCrossings(vu, uu) + pairCrossings(vd, ud);
        if (swapped < now) {
            std::swap(row[i], row[i + 1]);
            g.pos[static_cast<size_t>(u)] = static_cast<int>(i + 1);
            g.pos[static_cast<size_t>(v)] = static_cast<int>(i);
            improved = true;
        }
    }
    return improved;
}

// Crossing reduction. Invariant: `best` holds the order with the fewest crossings seen so far;
// each round sweeps down then up, alternating median and barycenter keys, then transposes.
void reduceCrossings(Layered &g, int sweeps) {
    // Each round costs about the size of the layered graph; big graphs get fewer rounds so that
    // the whole stays within a few million steps.
    size_t size = g.layer.size();
    for (const auto &down : g.down)
        size += down.size();
    sweeps = std::min<long>(sweeps, std::max<long>(2, 150000 / static_cast<long>(size + 1)));
    int transposePasses = size < 5000 ? 8 : 2;
    long best = totalCrossings(g);
    std::vector<std::vector<int>> bestRows = g.rows;
    int stale = 0;
    for (int round = 0; round < sweeps && best > 0 && stale < 6; ++round) {
        bool median = round % 3 != 2;
        for (size_t l = 1; l < g.rows.size(); ++l)
            sortLayer(g, l, true, median);
        for (size_t l = g.rows.size(); l-- > 1;)
            sortLayer(g, l - 1, false, median);
        for (int pass = 0; pass < transposePasses; ++pass) {
            bool any = false;
            for (size_t l = 0; l < g.rows.size(); ++l)
                any = transposeLayer(g, l) || any;
            if (!any)
                break;
        }
        long now = totalCrossings(g);
        if (now < best) {
            best = now;
            bestRows = g.rows;
            stale = 0;
        } else if (++stale % 2 == 0) {
            g.rows = bestRows;
            for (size_t l = 0; l < g.rows.size(); ++l)
                renumber(g, l);
        }
    }
    g.rows = bestRows;
    for (size_t l = 0; l < g.rows.size(); ++l)
        renumber(g, l);
}

// Least-squares placement of one row: centres x_i as near as possible to `want` while keeping
// x_i - x_{i-1} >= gap_i. With y_i = x_i - (sum of gaps up to i) the constraint becomes y
// non-decreasing, which pool-adjacent-violators solves exactly in one pass.
void placeRow(const std::vector<double> &want, const std::vector<double> &gap, std::vector<double> &x) {
    size_t k = want.size();
    std::vector<double> offset(k, 0);
    for (size_t i = 1; i < k; ++i)
        offset[i] = offset[i - 1] + gap[i];
    struct Block {
        double sum;
        double count;
        size_t end;
    };
    std::vector<Block> blocks;
    for (size_t i = 0; i < k; ++i) {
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
    size_t i = 0;
    for (const Block &b : blocks)
        for (double y = b.sum / b.count; i < b.end; ++i)
            x[i] = y + offset[i];
}

struct Sizes {
    std::vector<double> w;
    std::vector<double> h;
};

void assignX(const Layered &g, const Sizes &size, const Options &options, std::vector<double> &cx) {
    cx.assign(g.layer.size(), 0);
    auto gapBetween = [&](int a, int b) {
        bool realA = a < g.realCount, realB = b < g.realCount;
        double space = realA && realB ? options.nodeGap : options.nodeGap / 2;
        return (size.w[static_cast<size_t>(a)] + size.w[static_cast<size_t>(b)]) / 2 + space;
    };
    for (const auto &row : g.rows) {
        double x = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                x += gapBetween(row[i - 1], row[i]);
            cx[static_cast<size_t>(row[i])] = x;
        }
    }
    auto pass = [&](size_t l, bool fromAbove) {
        const auto &row = g.rows[l];
        std::vector<double> want(row.size()), gap(row.size(), 0), x(row.size());
        for (size_t i = 0; i < row.size(); ++i) {
            int v = row[i];
            const auto &nb = fromAbove ? g.up[static_cast<size_t>(v)] : g.down[static_cast<size_t>(v)];
            double sum = 0;
            for (int w : nb)
                sum += cx[static_cast<size_t>(w)];
            want[i] = nb.empty() ? cx[static_cast<size_t>(v)] : sum / static_cast<double>(nb.size());
            if (i > 0)
                gap[i] = gapBetween(row[i - 1], v);
        }
        placeRow(want, gap, x);
        for (size_t i = 0; i < row.size(); ++i)
            cx[static_cast<size_t>(row[i])] = x[i];
    };
    // Down passes line children up under their parents; the final up pass centres every parent
    // over its children, which is what a reader of a tree expects.
    for (int round = 0; round < 3; ++round) {
        for (size_t l = 1; l < g.rows.size(); ++l)
            pass(l, true);
        for (size_t l = g.rows.size(); l-- > 1;)
            pass(l - 1, false);
    }
}

} // namespace

Result layout(const Graph &graph, const Options &options) {
    Result result;
    size_t n = static_cast<size_t>(graph.nodeCount());
    result.position.resize(n);
    result.layer.resize(n);
    result.arcPath.resize(graph.arcs.size());
    if (n == 0) {
        result.width = result.height = 2 * options.margin;
        return result;
    }
    Layered g = buildLayered(graph);
    reduceCrossings(g, options.sweeps);

    Sizes size;
    size.w.assign(g.layer.size(), 0);
    size.h.assign(g.layer.size(), 0);
    for (size_t v = 0; v < n; ++v) {
        size.w[v] = std::max(0.0, graph.width[v]);
        size.h[v] = std::max(0.0, graph.height[v]);
    }
    std::vector<double> cx;
    assignX(g, size, options, cx);

    // A layer wider than maxWidth is folded into rows packed left to right in its order; its
    // band grows by the extra rows, so every layer still lies wholly below the one above.
    std::vector<double> cy(g.layer.size(), 0);
    double top = options.margin;
    double minX = 0, maxX = 0;
    bool first = true;
    for (const auto &row : g.rows) {
        double rowHeight = 0;
        for (int v : row)
            rowHeight = std::max(rowHeight, size.h[static_cast<size_t>(v)]);
        double left = cx[static_cast<size_t>(row.front())] - size.w[static_cast<size_t>(row.front())] / 2;
        double right = cx[static_cast<size_t>(row.back())] + size.w[static_cast<size_t>(row.back())] / 2;
        int rows = 1;
        if (options.maxWidth > 0 && right - left > options.maxWidth) {
            double x = 0;
            for (int v : row) {
                double w = size.w[static_cast<size_t>(v)];
                if (x > 0 && x + w > options.maxWidth) {
                    x = 0;
                    ++rows;
                }
                cx[static_cast<size_t>(v)] = x + w / 2;
                cy[static_cast<size_t>(v)] = top + (rows - 1) * (rowHeight + options.nodeGap) + rowHeight / 2;
                x += w + options.nodeGap;
            }
            left = 0;
            right = options.maxWidth;
        } else {
            // Centring over folded children may have pushed this layer past the limit.
            double over = options.maxWidth > 0 ? std::max(right - options.maxWidth, -left) : 0;
            if (over > 0) {
                double shift = right > options.maxWidth ? -over : over;
                for (int v : row)
                    cx[static_cast<size_t>(v)] += shift;
                left += shift;
                right += shift;
            }
            for (int v : row)
                cy[static_cast<size_t>(v)] = top + rowHeight / 2;
        }
        if (first || left < minX)
            minX = left;
        if (first || right > maxX)
            maxX = right;
        first = false;
        top += rows * rowHeight + (rows - 1) * options.nodeGap + options.layerGap;
    }
    double shift = options.margin - minX;
    for (double &x : cx)
        x += shift;
    result.width = maxX - minX + 2 * options.margin;
    result.height = top - options.layerGap + options.margin;
    for (size_t v = 0; v < n; ++v) {
        result.position[v] = {cx[v] - size.w[v] / 2, cy[v] - size.h[v] / 2};
        result.layer[v] = g.layer[v];
    }
    for (size_t i = 0; i < graph.arcs.size(); ++i) {
        int e = g.edgeOfArc[i];
        auto &path = result.arcPath[i];
        if (e < 0) {
            int v = graph.arcs[i].first;
            if (v >= 0 && static_cast<size_t>(v) < n)
                path = {{cx[static_cast<size_t>(v)], cy[static_cast<size_t>(v)]},
                        {cx[static_cast<size_t>(v)], cy[static_cast<size_t>(v)]}};
            continue;
        }
        for (int v : g.chain[static_cast<size_t>(e)])
            path.push_back({cx[static_cast<size_t>(v)], cy[static_cast<size_t>(v)]});
        if (g.reversed[static_cast<size_t>(e)])
            std::reverse(path.begin(), path.end());
    }
    return result;
}

bool anyOverlap(const Graph &graph, const std::vector<Point> &position) {
    std::vector<int> order(static_cast<size_t>(graph.nodeCount()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return position[static_cast<size_t>(a)].x < position[static_cast<size_t>(b)].x;
    });
    // Sweep by left edge: only boxes whose left edge lies before this one's right edge can meet it.
    for (size_t i = 0; i < order.size(); ++i) {
        size_t a = static_cast<size_t>(order[i]);
        for (size_t j = i + 1; j < order.size(); ++j) {
            size_t b = static_cast<size_t>(order[j]);
            if (position[b].x >= position[a].x + graph.width[a])
                break;
            if (position[b].y < position[a].y + graph.height[a] &&
                position[a].y < position[b].y + graph.height[b])
                return true;
        }
    }
    return false;
}

void layoutSubtree(const Graph &graph, int root, std::vector<Point> &position, const Options &options) {
    int n = graph.nodeCount();
    if (root < 0 || root >= n || static_cast<int>(position.size()) != n)
        return;
    std::vector<std::vector<int>> out(static_cast<size_t>(n));
    for (auto [a, b] : graph.arcs)
        if (a >= 0 && b >= 0 && a < n && b < n)
            out[static_cast<size_t>(a)].push_back(b);
    std::vector<int> local(static_cast<size_t>(n), -1);
    std::vector<int> members{root};
    local[static_cast<size_t>(root)] = 0;
    for (size_t i = 0; i < members.size(); ++i)
        for (int w : out[static_cast<size_t>(members[i])])
            if (local[static_cast<size_t>(w)] < 0) {
                local[static_cast<size_t>(w)] = static_cast<int>(members.size());
                members.push_back(w);
            }
    Graph sub;
    for (int v : members)
        sub.addNode(graph.width[static_cast<size_t>(v)], graph.height[static_cast<size_t>(v)]);
    for (auto [a, b] : graph.arcs)
        if (a >= 0 && b >= 0 && a < n && b < n && local[static_cast<size_t>(a)] >= 0 &&
            local[static_cast<size_t>(b)] >= 0 && b != root)
            sub.arcs.emplace_back(local[static_cast<size_t>(a)], local[static_cast<size_t>(b)]);
    Options subOptions = options;
    subOptions.margin = 0;
    Result placed = layout(sub, subOptions);
    Point anchor = position[static_cast<size_t>(root)];
    double dx = anchor.x - placed.position[0].x, dy = anchor.y - placed.position[0].y;
    for (size_t i = 1; i < members.size(); ++i)
        position[static_cast<size_t>(members[i])] = {placed.position[i].x + dx, placed.position[i].y + dy};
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
    for (size_t i = 0; i < paths.size(); ++i)
        for (size_t k = 1; k < paths[i].size(); ++k)
            segments.push_back({paths[i][k - 1], paths[i][k], static_cast<int>(i)});
    auto minX = [](const Segment &s) { return std::min(s.a.x, s.b.x); };
    auto maxX = [](const Segment &s) { return std::max(s.a.x, s.b.x); };
    std::sort(segments.begin(), segments.end(),
              [&](const Segment &s, const Segment &t) { return minX(s) < minX(t); });
    auto shareEnd = [&](int p, int q) {
        if (static_cast<size_t>(p) >= arcs.size() || static_cast<size_t>(q) >= arcs.size())
            return false;
        auto [a, b] = arcs[static_cast<size_t>(p)];
        auto [c, d] = arcs[static_cast<size_t>(q)];
        return a == c || a == d || b == c || b == d;
    };
    long count = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        double right = maxX(segments[i]);
        for (size_t j = i + 1; j < segments.size() && minX(segments[j]) <= right; ++j) {
            if (segments[i].arc == segments[j].arc || shareEnd(segments[i].arc, segments[j].arc))
                continue;
            if (segmentsCross(segments[i], segments[j]))
                ++count;
        }
    }
    return count;
}

} // namespace vklayout
