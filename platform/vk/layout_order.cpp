// Crossing reduction of the layered layout: median sweeps with adjacent transpositions, and
// sifting (each node tried at every place of its row).
#include "platform/vk/layout_internal.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <random>

namespace vklayout::detail {

namespace {

// Crossings between layer l and l+1: edges sorted by upper position, counted as inversions of
// their lower positions with a Fenwick tree (O(E log V)). The buffers are the caller's, so that
// the thousands of counts of one search allocate nothing.
long crossingsBelow(const Layered &g, std::size_t l, std::vector<std::pair<std::size_t, std::size_t>> &ends,
                    std::vector<long> &tree) {
    ends.clear();
    for (Node v : g.rows[l])
        for (Node w : g.down[v])
            ends.emplace_back(g.pos[v], g.pos[w]);
    std::sort(ends.begin(), ends.end());
    std::size_t size = g.rows[l + 1].size() + 1;
    tree.assign(size, 0);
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

// Crossings among the edges of u and v towards one neighbour layer when u is left of v: pairs
// (a of u, b of v) with a right of b. Both ranges sorted.
long pairCrossings(const std::size_t *u, const std::size_t *uEnd, const std::size_t *v, const std::size_t *vEnd) {
    long count = 0;
    const std::size_t *j = v;
    for (; u != uEnd; ++u) {
        while (j != vEnd && *j < *u)
            ++j;
        count += j - v;
    }
    return count;
}

// The sorted neighbour positions of every node of a row, above and below, by the node's place
// in the row when they were taken (its entry). Reordering a row moves none of its neighbours, so
// they stay valid while the row alone changes.
struct RowPositions {
    std::vector<std::size_t> data;
    std::vector<std::size_t> start; // entry i: above in [start[2i], start[2i+1]), below up to start[2i+2]

    void take(const Layered &g, const std::vector<Node> &row) {
        std::size_t total = 0;
        for (Node v : row)
            total += g.up[v].size() + g.down[v].size();
        data.resize(total);
        start.resize(2 * row.size() + 1);
        std::size_t *d = data.data(), k = 0, e = 0;
        auto add = [&](const std::vector<Node> &nb) {
            std::size_t first = k;
            start[e++] = first;
            for (Node w : nb) {
                // Insertion sort: most lists hold one or two positions.
                std::size_t p = g.pos[w], i = k++;
                for (; i > first && d[i - 1] > p; --i)
                    d[i] = d[i - 1];
                d[i] = p;
            }
        };
        for (Node v : row) {
            add(g.up[v]);
            add(g.down[v]);
        }
        start[e] = k;
    }
    std::size_t degree(std::size_t i) const { return start[2 * i + 2] - start[2 * i]; }
    // Crossings of the edges of entry i with those of entry j when i is left of j.
    long leftOf(std::size_t i, std::size_t j) const {
        const std::size_t *d = data.data();
        return pairCrossings(d + start[2 * i], d + start[2 * i + 1], d + start[2 * j], d + start[2 * j + 1]) +
               pairCrossings(d + start[2 * i + 1], d + start[2 * i + 2], d + start[2 * j + 1], d + start[2 * j + 2]);
    }
};

// Buffers shared by the steps of one search.
struct Scratch {
    std::vector<std::pair<std::size_t, std::size_t>> ends;
    std::vector<long> tree;
    std::vector<std::pair<double, Node>> keyed;
    std::vector<std::size_t> slots, positions, entryAt, order;
    std::vector<char> dirty;
    RowPositions at;
};

long crossings(const Layered &g, Scratch &s) {
    long total = 0;
    for (std::size_t l = 0; l + 1 < g.rows.size(); ++l)
        total += crossingsBelow(g, l, s.ends, s.tree);
    return total;
}

// Crossings of the edges of row l with both its neighbour rows: all that reordering row l changes.
[[maybe_unused]] long crossingsAround(const Layered &g, std::size_t l, Scratch &s) {
    long total = 0;
    if (l > 0)
        total += crossingsBelow(g, l - 1, s.ends, s.tree);
    if (l + 1 < g.rows.size())
        total += crossingsBelow(g, l, s.ends, s.tree);
    return total;
}

// The order invariant that every step keeps: each row holds the nodes of its layer, each exactly
// once, and `pos` gives every node's place in its row.
[[maybe_unused]] bool orderHolds(const Layered &g) {
    std::size_t placed = 0;
    for (std::size_t l = 0; l < g.rows.size(); ++l)
        for (std::size_t i = 0; i < g.rows[l].size(); ++i) {
            const Node v = g.rows[l][i];
            if (v >= g.size() || g.layer[v] != static_cast<int>(l) || g.pos[v] != i)
                return false;
            ++placed;
        }
    return placed == g.size();
}

// Reorders one layer by the median of each node's neighbour positions in the fixed layer. A node
// without neighbours there keeps its slot; the others are sorted into the remaining slots
// (mixing their own positions in as keys would scatter them at random). With `reverseTies`,
// nodes of equal median change places: that lets the order leave a plateau of equal crossings
// that sweeps keeping ties would never leave.
void sortLayer(Layered &g, std::size_t l, bool fromAbove, bool reverseTies, Scratch &s) {
    auto &row = g.rows[l];
    auto &keyed = s.keyed;
    auto &p = s.positions;
    keyed.clear();
    s.slots.clear();
    for (std::size_t i = 0; i < row.size(); ++i) {
        const auto &nb = fromAbove ? g.up[row[i]] : g.down[row[i]];
        if (nb.empty())
            continue;
        double key;
        if (nb.size() == 1) {
            key = static_cast<double>(g.pos[nb[0]]);
        } else {
            p.clear();
            for (Node w : nb)
                p.push_back(g.pos[w]);
            std::sort(p.begin(), p.end());
            std::size_t m = p.size() / 2;
            key = p.size() % 2 ? static_cast<double>(p[m]) : (static_cast<double>(p[m - 1] + p[m])) / 2.0;
        }
        keyed.emplace_back(key, row[i]);
        s.slots.push_back(i);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    if (reverseTies)
        for (std::size_t i = 0, j; i < keyed.size(); i = j) {
            for (j = i + 1; j < keyed.size() && keyed[j].first == keyed[i].first; ++j) {
            }
            std::reverse(keyed.begin() + static_cast<long>(i), keyed.begin() + static_cast<long>(j));
        }
    for (std::size_t k = 0; k < s.slots.size(); ++k)
        row[s.slots[k]] = keyed[k].second;
    g.renumber(l);
}

// Swaps neighbours of a row where that lowers the crossings with both adjacent layers; with
// `evenOnTies` also where it changes nothing, which lets the order leave a plateau that the
// sweeps alone would not. Returns by how many crossings the swaps lowered the total; `moved`
// tells whether anything changed place.
long transposeLayer(Layered &g, std::size_t l, bool evenOnTies, Scratch &s, bool &moved) {
    auto &row = g.rows[l];
    moved = false;
    if (row.size() < 2)
        return 0;
    s.at.take(g, row);
    auto &entry = s.entryAt;
    entry.resize(row.size());
    std::iota(entry.begin(), entry.end(), 0);
    long gained = 0;
    for (std::size_t i = 0; i + 1 < row.size(); ++i) {
        long now = s.at.leftOf(entry[i], entry[i + 1]);
        long swapped = s.at.leftOf(entry[i + 1], entry[i]);
        if (swapped < now || (evenOnTies && now > 0 && swapped == now)) {
            std::swap(row[i], row[i + 1]);
            std::swap(entry[i], entry[i + 1]);
            g.pos[row[i]] = i;
            g.pos[row[i + 1]] = i + 1;
            gained += now - swapped;
            moved = true;
        }
    }
    return gained;
}

// Moves each node of the row, busiest first, to the place in its row where its edges cross the
// fewest others. Invariant: crossings never grow, since the node's present place is among those
// tried. Costs O(row width x degree) per node.
bool siftLayer(Layered &g, std::size_t l, Scratch &s) {
    auto &row = g.rows[l];
    if (row.size() < 2)
        return false;
#ifndef NDEBUG
    const long crossingsBefore = crossingsAround(g, l, s);
#endif
    const RowPositions &at = s.at;
    s.at.take(g, row);
    // entry[k]: the entry of `at` for the node now k-th in the row.
    auto &entry = s.entryAt;
    entry.resize(row.size());
    std::iota(entry.begin(), entry.end(), 0);
    auto &order = s.order;
    order.resize(row.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return at.degree(a) > at.degree(b); });
    bool improved = false;
    for (std::size_t me : order) {
        if (at.degree(me) == 0)
            continue;
        std::size_t from = static_cast<std::size_t>(std::find(entry.begin(), entry.end(), me) - entry.begin());
        // Place the node before every other, then walk it rightwards past them one by one; the
        // cost is relative to the first place. Ties keep it where it is.
        long cost = 0, best = 0, present = 0;
        std::size_t slot = 0, bestSlot = 0; // other nodes left of it
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i == from)
                continue;
            cost += at.leftOf(entry[i], me) - at.leftOf(me, entry[i]);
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
        entry.erase(entry.begin() + static_cast<long>(from));
        entry.insert(entry.begin() + static_cast<long>(bestSlot), me);
        improved = true;
    }
    if (improved)
        g.renumber(l);
    assert(crossingsAround(g, l, s) <= crossingsBefore && "sifting never adds crossings");
    assert(orderHolds(g));
    return improved;
}

void restore(Layered &g, const std::vector<std::vector<Node>> &rows) {
    g.rows = rows;
    g.renumberAll();
}

// Invariant: `best` holds the order with the fewest crossings seen so far. Each round sweeps one
// way (down on even rounds, up on odd ones) sorting rows by median, then transposes until that
// gains nothing; two rounds in four let ties change places. The search goes on while rounds
// still improve the best by more than a little, and gives up after `patience` rounds without.
long improveOrder(Layered &g, int patience, Scratch &s) {
    const std::size_t size = g.nodesAndEdges();
    // Each round costs about the size of the layered graph times the transposition passes: big
    // graphs get fewer of both, so that the whole stays within a few million steps.
    int roundsLeft = static_cast<int>(std::clamp<long>(100000 / static_cast<long>(size + 1), 2, 4L * patience));
    int passes = size < 5000 ? 16 : 1;
    long best = crossings(g, s);
    std::vector<std::vector<Node>> bestRows = g.rows;
    for (int round = 0, trying = 0; trying < patience && best > 0 && roundsLeft-- > 0; ++round) {
        bool reverse = round % 4 < 2;
        if (round % 2 == 0) {
            for (std::size_t l = 1; l < g.rows.size(); ++l)
                sortLayer(g, l, true, reverse, s);
        } else {
            for (std::size_t l = g.rows.size(); l-- > 1;)
                sortLayer(g, l - 1, false, reverse, s);
        }
        // A row needs another look only if it or a neighbour row changed in the last pass.
        s.dirty.assign(g.rows.size(), 1);
        for (int pass = 0; pass < passes; ++pass) {
            long gained = 0;
            for (std::size_t l = 0; l < g.rows.size(); ++l) {
                if (!s.dirty[l])
                    continue;
                bool moved;
                gained += transposeLayer(g, l, reverse, s, moved);
                s.dirty[l] = moved;
                if (moved) {
                    if (l > 0)
                        s.dirty[l - 1] = 1;
                    if (l + 1 < g.rows.size())
                        s.dirty[l + 1] = 1;
                }
            }
            if (gained <= 0)
                break;
        }
        long now = crossings(g, s);
        if (now <= best) {
            trying = now < best - best / 200 ? 0 : trying + 1;
            best = now;
            bestRows = g.rows;
        } else {
            ++trying;
        }
    }
    restore(g, bestRows);
    assert(crossings(g, s) == best && "the order kept is the best one seen");
    return best;
}

// Sifting rows down, then up. Costs about width x size: done on graphs of up to some thousands
// of points. (Further passes gain next to nothing.)
long siftRows(Layered &g, long crossingsNow, Scratch &s) {
    if (crossingsNow == 0 || g.widest() * g.nodesAndEdges() > 1000000)
        return crossingsNow;
    for (std::size_t l = 0; l < g.rows.size(); ++l)
        siftLayer(g, l, s);
    for (std::size_t l = g.rows.size(); l-- > 0;)
        siftLayer(g, l, s);
    return crossings(g, s);
}

// A second first order: depth-first upwards from the sinks, so that what shares children (the
// materials and textures of a scene) starts together.
std::vector<std::vector<Node>> orderFromSinks(const Layered &g) {
    std::vector<Node> sinks;
    for (std::size_t l = g.rows.size(); l-- > 0;)
        for (Node v : g.rows[l])
            if (g.down[v].empty())
                sinks.push_back(v);
    return depthFirstRows(g, std::move(sinks), true, nullptr);
}

// A first order by depth-first search from the roots (or, upwards, from the sinks), taking
// roots and neighbours in random order: structured like the deterministic first orders, but a
// different one each time.
std::vector<std::vector<Node>> randomDepthFirst(const Layered &g, std::mt19937 &random, bool fromSinks) {
    std::vector<Node> starts;
    for (Node v = 0; v < g.size(); ++v)
        if ((fromSinks ? g.down[v] : g.up[v]).empty())
            starts.push_back(v);
    return depthFirstRows(g, std::move(starts), fromSinks, &random);
}

} // namespace

std::vector<std::vector<Node>> depthFirstRows(const Layered &g, std::vector<Node> starts, bool upwards,
                                              std::mt19937 *random) {
    std::vector<std::vector<Node>> rows(g.rows.size());
    std::vector<char> placed(g.size(), 0);
    std::vector<Node> stack, next;
    if (random)
        std::shuffle(starts.begin(), starts.end(), *random);
    for (Node start : starts) {
        stack.push_back(start);
        while (!stack.empty()) {
            Node v = stack.back();
            stack.pop_back();
            if (placed[v])
                continue;
            placed[v] = 1;
            rows[static_cast<std::size_t>(g.layer[v])].push_back(v);
            const auto &onward = upwards ? g.up[v] : g.down[v];
            if (random) {
                next = onward;
                std::shuffle(next.begin(), next.end(), *random);
            } else {
                // Pushed last to first, so that the first neighbour is taken first.
                next.assign(onward.rbegin(), onward.rend());
            }
            for (Node w : next)
                if (!placed[w])
                    stack.push_back(w);
        }
    }
    return rows;
}

// Improves the first order and a second one, then, on graphs small enough to afford it, random
// depth-first orders (seeded, so a graph is always drawn the same way): sweeps end in a local
// optimum, and fresh starts find better ones. Sifting polishes the best.
void reduceCrossings(Layered &g, int patience) {
    const std::size_t size = g.size();
    std::vector<std::vector<Node>> second = size < 20000 ? orderFromSinks(g) : std::vector<std::vector<Node>>{};
    Scratch s;
    long best = improveOrder(g, patience, s);
    std::vector<std::vector<Node>> bestRows = g.rows;
    auto keepBest = [&](long now) {
        if (now < best) {
            best = now;
            bestRows = g.rows;
        }
    };
    if (!second.empty() && best > 0) {
        restore(g, second);
        keepBest(improveOrder(g, patience, s));
    }
    // A restart costs about the size of the layered graph times its widest row.
    std::size_t restarts = second.empty() ? 0 : std::min<std::size_t>(40, 40000 / (size * g.widest() + 1));
    std::mt19937 random(1);
    for (std::size_t r = 0; r < restarts && best > 0; ++r) {
        restore(g, randomDepthFirst(g, random, r % 2 == 1));
        keepBest(improveOrder(g, patience, s));
    }
    restore(g, bestRows);
    assert(crossings(g, s) == best && "the order kept is the best one seen");
    [[maybe_unused]] const long sifted = siftRows(g, best, s);
    assert(sifted <= best && "sifting never adds crossings");
    assert(orderHolds(g));
}

} // namespace vklayout::detail
