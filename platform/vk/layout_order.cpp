// Crossing reduction of the layered layout: median and barycenter sweeps, adjacent
// transpositions, and sifting (each node tried at every place of its row).
#include "platform/vk/layout_internal.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace vklayout::detail {

namespace {

// Crossings between layer l and l+1: edges sorted by upper position, counted as inversions of
// their lower positions with a Fenwick tree (O(E log V)).
long crossingsBelow(const Layered &g, std::size_t l) {
    std::vector<std::pair<std::size_t, std::size_t>> ends;
    for (Node v : g.rows[l])
        for (Node w : g.down[v])
            ends.emplace_back(g.pos[v], g.pos[w]);
    std::sort(ends.begin(), ends.end());
    std::size_t size = g.rows[l + 1].size() + 1;
    std::vector<long> tree(size, 0);
    long crossings = 0;
    long seen = 0;
    for (auto [a, b] : ends) {
        // Edges already counted whose lower end lies right of b cross this one.
        long notRight = 0;
        for (std::size_t i = b + 1; i > 0; i -= i & (~i + 1))
            notRight += tree[i];
        crossings += seen - notRight;
        for (std::size_t i = b + 1; i < size; i += i & (~i + 1))
            ++tree[i];
        ++seen;
    }
    return crossings;
}

const std::vector<Node> &neighbours(const Layered &g, Node v, bool above) {
    return above ? g.up[v] : g.down[v];
}

// Reorders one layer by the median (or barycenter) of each node's neighbour positions in the
// fixed layer. A node without neighbours there keeps its slot; the others are sorted into the
// remaining slots (mixing their own positions in as keys would scatter them at random).
void sortLayer(Layered &g, std::size_t l, bool fromAbove, bool median) {
    auto &row = g.rows[l];
    std::vector<std::pair<double, Node>> keyed;
    std::vector<std::size_t> slots;
    std::vector<std::size_t> p;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const auto &nb = neighbours(g, row[i], fromAbove);
        if (nb.empty())
            continue;
        p.clear();
        for (Node w : nb)
            p.push_back(g.pos[w]);
        double key;
        if (median) {
            std::sort(p.begin(), p.end());
            std::size_t m = p.size() / 2;
            key = p.size() % 2 ? static_cast<double>(p[m]) : (static_cast<double>(p[m - 1] + p[m])) / 2.0;
        } else {
            key = std::accumulate(p.begin(), p.end(), 0.0) / static_cast<double>(p.size());
        }
        keyed.emplace_back(key, row[i]);
        slots.push_back(i);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (std::size_t k = 0; k < slots.size(); ++k)
        row[slots[k]] = keyed[k].second;
    g.renumber(l);
}

// Crossings among the edges of u and v towards one neighbour layer when u is left of v: pairs
// (a of u, b of v) with a right of b. Both lists sorted.
long pairCrossings(const std::vector<std::size_t> &pu, const std::vector<std::size_t> &pv) {
    long count = 0;
    std::size_t j = 0;
    for (std::size_t a : pu) {
        while (j < pv.size() && pv[j] < a)
            ++j;
        count += static_cast<long>(j);
    }
    return count;
}

void sortedPositions(const Layered &g, const std::vector<Node> &nb, std::vector<std::size_t> &p) {
    p.clear();
    for (Node w : nb)
        p.push_back(g.pos[w]);
    if (p.size() > 1)
        std::sort(p.begin(), p.end());
}

// The sorted neighbour positions of every node of a row, above and below, by the node's place
// in `row` when they were taken. Sifting a row moves no neighbour, so they stay valid.
struct RowPositions {
    std::vector<std::vector<std::size_t>> above, below;

    RowPositions(const Layered &g, const std::vector<Node> &row) : above(row.size()), below(row.size()) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            sortedPositions(g, g.up[row[i]], above[i]);
            sortedPositions(g, g.down[row[i]], below[i]);
        }
    }
    // Crossings of the edges of the i-th node with those of the j-th when i is left of j.
    long leftOf(std::size_t i, std::size_t j) const {
        return pairCrossings(above[i], above[j]) + pairCrossings(below[i], below[j]);
    }
};

// Swaps neighbours of a row where that lowers the crossings with both adjacent layers; with
// `evenOnTies` also where it changes nothing, which lets the order leave a plateau that the
// sweeps alone would not.
bool transposeLayer(Layered &g, std::size_t l, bool evenOnTies) {
    auto &row = g.rows[l];
    bool improved = false;
    std::vector<std::size_t> uu, vu, ud, vd;
    for (std::size_t i = 0; i + 1 < row.size(); ++i) {
        Node u = row[i], v = row[i + 1];
        const auto &upU = g.up[u], &upV = g.up[v], &downU = g.down[u], &downV = g.down[v];
        // Most nodes are virtual points with one edge each way: no lists needed.
        if (upU.size() <= 1 && upV.size() <= 1 && downU.size() <= 1 && downV.size() <= 1) {
            auto order = [&](const std::vector<Node> &a, const std::vector<Node> &b) {
                if (a.empty() || b.empty())
                    return 0;
                return g.pos[a[0]] > g.pos[b[0]] ? 1 : g.pos[a[0]] < g.pos[b[0]] ? -1 : 0;
            };
            int gain = order(upU, upV) + order(downU, downV);
            if (gain > 0 || (evenOnTies && gain == 0 && order(upU, upV) != 0)) {
                std::swap(row[i], row[i + 1]);
                g.pos[u] = i + 1;
                g.pos[v] = i;
                improved = true;
            }
            continue;
        }
        sortedPositions(g, g.up[u], uu);
        sortedPositions(g, g.up[v], vu);
        sortedPositions(g, g.down[u], ud);
        sortedPositions(g, g.down[v], vd);
        long now = pairCrossings(uu, vu) + pairCrossings(ud, vd);
        long swapped = pairCrossings(vu, uu) + pairCrossings(vd, ud);
        if (swapped < now || (evenOnTies && now > 0 && swapped == now)) {
            std::swap(row[i], row[i + 1]);
            g.pos[u] = i + 1;
            g.pos[v] = i;
            improved = true;
        }
    }
    return improved;
}

// Moves each node of the row, busiest first, to the place in its row where its edges cross the
// fewest others. Invariant: crossings never grow, since the node's present place is among those
// tried. Costs O(row width x degree) per node.
bool siftLayer(Layered &g, std::size_t l) {
    auto &row = g.rows[l];
    if (row.size() < 2)
        return false;
    const RowPositions at(g, row);
    // slotOf[k]: the entry of `at` for the node now k-th in the row.
    std::vector<std::size_t> slotOf(row.size());
    std::iota(slotOf.begin(), slotOf.end(), 0);
    std::vector<std::size_t> order(row.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return at.above[a].size() + at.below[a].size() > at.above[b].size() + at.below[b].size();
    });
    bool improved = false;
    for (std::size_t me : order) {
        if (at.above[me].empty() && at.below[me].empty())
            continue;
        std::size_t from = static_cast<std::size_t>(std::find(slotOf.begin(), slotOf.end(), me) - slotOf.begin());
        // Place the node before every other, then walk it rightwards past them one by one; the
        // cost is relative to the first place. Ties keep it where it is.
        long cost = 0, best = 0, present = 0;
        std::size_t slot = 0, bestSlot = 0; // other nodes left of it
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i == from)
                continue;
            cost += at.leftOf(slotOf[i], me) - at.leftOf(me, slotOf[i]);
            ++slot;
            if (slot == from)
                present = cost;
            if (cost < best) {
                best = cost;
                bestSlot = slot;
            }
        }
        if (bestSlot == from || best >= present)
            continue;
        Node v = row[from];
        row.erase(row.begin() + static_cast<long>(from));
        row.insert(row.begin() + static_cast<long>(bestSlot), v);
        slotOf.erase(slotOf.begin() + static_cast<long>(from));
        slotOf.insert(slotOf.begin() + static_cast<long>(bestSlot), me);
        improved = true;
    }
    if (improved)
        g.renumber(l);
    return improved;
}

} // namespace

long totalCrossings(const Layered &g) {
    long total = 0;
    for (std::size_t l = 0; l + 1 < g.rows.size(); ++l)
        total += crossingsBelow(g, l);
    return total;
}

namespace {

void restore(Layered &g, const std::vector<std::vector<Node>> &rows) {
    g.rows = rows;
    g.renumberAll();
}


// Invariant: `best` holds the order with the fewest crossings seen so far. Each round sweeps
// down then up, alternating median and barycenter keys, then transposes (every other round
// also swapping on ties); sifting finishes, on graphs small enough for its cost.
long improveOrder(Layered &g, int sweeps) {
    // Each round costs about the size of the layered graph; big graphs get fewer rounds so that
    // the whole stays within a few million steps.
    std::size_t size = g.size();
    std::size_t widest = 0;
    for (const auto &down : g.down)
        size += down.size();
    for (const auto &row : g.rows)
        widest = std::max(widest, row.size());
    sweeps = static_cast<int>(
        std::min<long>(sweeps, std::max<long>(2, 100000 / static_cast<long>(size + 1))));
    int transposePasses = size < 5000 ? 8 : 1;
    long best = totalCrossings(g);
    std::vector<std::vector<Node>> bestRows = g.rows;
    int stale = 0;
    for (int round = 0; round < sweeps && best > 0 && stale < 6; ++round) {
        bool median = round % 3 != 2;
        for (std::size_t l = 1; l < g.rows.size(); ++l)
            sortLayer(g, l, true, median);
        for (std::size_t l = g.rows.size(); l-- > 1;)
            sortLayer(g, l - 1, false, median);
        for (int pass = 0; pass < transposePasses; ++pass) {
            bool any = false;
            for (std::size_t l = 0; l < g.rows.size(); ++l)
                any = transposeLayer(g, l, pass == 0 && round % 2 == 1) || any;
            if (!any)
                break;
        }
        long now = totalCrossings(g);
        if (now < best) {
            best = now;
            bestRows = g.rows;
            stale = 0;
        } else if (++stale % 2 == 0) {
            restore(g, bestRows);
        }
    }
    restore(g, bestRows);
    // Sifting costs about width x size per pass: worth it up to some thousands of points.
    if (best == 0 || widest * size > 1000000)
        return best;
    for (std::size_t l = 0; l < g.rows.size(); ++l)
        siftLayer(g, l);
    for (std::size_t l = g.rows.size(); l-- > 0;)
        siftLayer(g, l);
    return totalCrossings(g);
}

// A second first order: depth-first upwards from the sinks, so that what shares children (the
// materials and textures of a scene) starts together.
std::vector<std::vector<Node>> orderFromSinks(const Layered &g) {
    std::vector<std::vector<Node>> rows(g.rows.size());
    std::vector<char> placed(g.size(), 0);
    std::vector<Node> stack;
    for (std::size_t l = g.rows.size(); l-- > 0;)
        for (Node sink : g.rows[l]) {
            if (!g.down[sink].empty() || placed[sink])
                continue;
            stack.push_back(sink);
            while (!stack.empty()) {
                Node v = stack.back();
                stack.pop_back();
                if (placed[v])
                    continue;
                placed[v] = 1;
                rows[static_cast<std::size_t>(g.layer[v])].push_back(v);
                for (auto it = g.up[v].rbegin(); it != g.up[v].rend(); ++it)
                    if (!placed[*it])
                        stack.push_back(*it);
            }
        }
    return rows;
}

// A first order by depth-first search from the roots (or, upwards, from the sinks), taking
// roots and neighbours in random order: structured like the deterministic first orders, but a
// different one each time.
std::vector<std::vector<Node>> randomDepthFirst(const Layered &g, std::mt19937 &random, bool fromSinks) {
    std::vector<std::vector<Node>> rows(g.rows.size());
    std::vector<char> placed(g.size(), 0);
    std::vector<Node> starts, stack, next;
    for (Node v = 0; v < g.size(); ++v)
        if ((fromSinks ? g.down[v] : g.up[v]).empty())
            starts.push_back(v);
    std::shuffle(starts.begin(), starts.end(), random);
    for (Node start : starts) {
        stack.push_back(start);
        while (!stack.empty()) {
            Node v = stack.back();
            stack.pop_back();
            if (placed[v])
                continue;
            placed[v] = 1;
            rows[static_cast<std::size_t>(g.layer[v])].push_back(v);
            next = fromSinks ? g.up[v] : g.down[v];
            std::shuffle(next.begin(), next.end(), random);
            for (Node w : next)
                if (!placed[w])
                    stack.push_back(w);
        }
    }
    return rows;
}

} // namespace

// Improves the first order and a second one, then, on graphs small enough to afford it, random
// depth-first orders (seeded, so a graph is always drawn the same way): sweeps and sifting end
// in a local optimum, and fresh starts find better ones. Keeps the best.
void reduceCrossings(Layered &g, int sweeps) {
    const std::size_t size = g.size();
    std::vector<std::vector<Node>> second = size < 20000 ? orderFromSinks(g) : std::vector<std::vector<Node>>{};
    long best = improveOrder(g, sweeps);
    if (second.empty() || best == 0)
        return;
    std::vector<std::vector<Node>> bestRows = g.rows;
    auto keepBest = [&](long now) {
        if (now < best) {
            best = now;
            bestRows = g.rows;
        }
    };
    restore(g, second);
    keepBest(improveOrder(g, sweeps));
    // A restart costs about the size of the layered graph times its widest row (sifting).
    std::size_t widest = 0;
    for (const auto &row : g.rows)
        widest = std::max(widest, row.size());
    std::size_t restarts = std::min<std::size_t>(40, 40000 / (size * widest + 1));
    std::mt19937 random(1);
    for (std::size_t r = 0; r < restarts && best > 0; ++r) {
        restore(g, randomDepthFirst(g, random, r % 2 == 1));
        keepBest(improveOrder(g, std::min(sweeps, 8)));
    }
    restore(g, bestRows);
}

} // namespace vklayout::detail
