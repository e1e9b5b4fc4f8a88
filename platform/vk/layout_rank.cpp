// Layers of least total arc length by the network simplex method: start from any layering where
// every edge points down, grow a spanning tree of tight edges (length exactly one), then swap
// tree edges while some tree edge's cut value is negative (lengthening it would shorten the
// edges across its cut more than it costs).
#include "platform/vk/layout_internal.h"

#include <algorithm>
#include <climits>

namespace vklayout::detail {

namespace {

struct Simplex {
    // One connected component, nodes numbered 0..n-1, edges (upper, lower).
    std::size_t n = 0;
    std::vector<std::pair<Node, Node>> edges;
    std::vector<int> rank;
    std::vector<std::vector<std::size_t>> incident; // edges per node
    std::vector<char> inTree;
    std::vector<long> cut;
    std::vector<long> parentEdge; // tree edge to the parent, -1 at the root
    std::vector<int> low, lim;    // postorder numbers: x in the subtree of v iff low[v] <= lim[x] <= lim[v]

    int slack(std::size_t e) const { return rank[edges[e].second] - rank[edges[e].first] - 1; }
    Node other(std::size_t e, Node v) const { return edges[e].first == v ? edges[e].second : edges[e].first; }
    bool inSubtree(Node x, Node v) const { return low[v] <= lim[x] && lim[x] <= lim[v]; }

    // Grows a tree of tight edges from node 0 and returns its node count; `member` marks it.
    std::size_t tightTree(std::vector<char> &member) {
        member.assign(n, 0);
        std::fill(inTree.begin(), inTree.end(), 0);
        std::vector<Node> stack{0};
        member[0] = 1;
        std::size_t count = 1;
        while (!stack.empty()) {
            Node v = stack.back();
            stack.pop_back();
            for (std::size_t e : incident[v]) {
                Node w = other(e, v);
                if (member[w] || slack(e) != 0)
                    continue;
                member[w] = 1;
                inTree[e] = 1;
                ++count;
                stack.push_back(w);
            }
        }
        return count;
    }

    // A spanning tree of tight edges: while the tight tree leaves nodes out, the edge of least
    // slack leaving it is made tight by shifting the whole tree.
    void feasibleTree() {
        std::vector<char> member;
        while (tightTree(member) < n) {
            long best = -1;
            for (std::size_t e = 0; e < edges.size(); ++e)
                if (member[edges[e].first] != member[edges[e].second] &&
                    (best < 0 || slack(e) < slack(static_cast<std::size_t>(best))))
                    best = static_cast<long>(e);
            std::size_t e = static_cast<std::size_t>(best);
            int delta = member[edges[e].first] ? slack(e) : -slack(e);
            for (Node v = 0; v < n; ++v)
                if (member[v])
                    rank[v] += delta;
        }
    }

    // Postorder numbers and parent edges of the tree rooted at node 0, then every cut value,
    // children before parents.
    void numberAndCut() {
        parentEdge.assign(n, -1);
        low.assign(n, 0);
        lim.assign(n, 0);
        std::vector<Node> post;
        std::vector<std::pair<Node, std::size_t>> stack{{0, 0}};
        std::vector<char> seen(n, 0);
        seen[0] = 1;
        int counter = 1;
        std::vector<int> lowest(n, INT_MAX);
        while (!stack.empty()) {
            auto &[v, next] = stack.back();
            if (next < incident[v].size()) {
                std::size_t e = incident[v][next++];
                Node w = other(e, v);
                if (!inTree[e] || seen[w])
                    continue;
                seen[w] = 1;
                parentEdge[w] = static_cast<long>(e);
                stack.emplace_back(w, 0);
                continue;
            }
            Node done = v;
            stack.pop_back();
            lim[done] = counter++;
            low[done] = std::min(lowest[done], lim[done]);
            if (!stack.empty())
                lowest[stack.back().first] = std::min(lowest[stack.back().first], low[done]);
            post.push_back(done);
        }
        cut.assign(edges.size(), 0);
        for (Node v : post)
            if (parentEdge[v] >= 0)
                cutValue(v);
    }

    // The cut value of v's parent edge f: edges from the tail side of f to its head side count
    // +1, the others -1, over the cut that f splits the tree into. Summed from v's own edges and
    // its children's cut values.
    void cutValue(Node v) {
        std::size_t f = static_cast<std::size_t>(parentEdge[v]);
        bool vIsTail = edges[f].first == v;
        long sum = 0;
        for (std::size_t e : incident[v]) {
            Node w = other(e, v);
            bool outside = !inSubtree(w, v);
            long value;
            if (outside) {
                value = 1;
            } else {
                value = (inTree[e] ? cut[e] : 0) - 1;
            }
            int d = vIsTail ? (edges[e].second == v ? 1 : -1) : (edges[e].first == v ? 1 : -1);
            if (outside)
                d = -d;
            sum += d < 0 ? -value : value;
        }
        cut[f] = sum;
    }

    // The non-tree edge of least slack that crosses the cut of the leaving tree edge f the other
    // way round.
    long enterEdge(std::size_t f) const {
        Node t = edges[f].first, h = edges[f].second;
        bool tailSide = lim[t] < lim[h]; // the subtree below f holds its tail
        Node v = tailSide ? t : h;
        long best = -1;
        for (std::size_t e = 0; e < edges.size(); ++e) {
            if (inTree[e])
                continue;
            bool tailIn = inSubtree(edges[e].first, v), headIn = inSubtree(edges[e].second, v);
            bool crosses = tailSide ? (headIn && !tailIn) : (tailIn && !headIn);
            if (crosses && (best < 0 || slack(e) < slack(static_cast<std::size_t>(best))))
                best = static_cast<long>(e);
        }
        return best;
    }

    void exchange(std::size_t f, std::size_t e) {
        Node t = edges[f].first, h = edges[f].second;
        Node v = lim[t] < lim[h] ? t : h;
        int delta = slack(e);
        // Move the subtree below f so that e becomes tight.
        bool tailIn = inSubtree(edges[e].first, v);
        for (Node x = 0; x < n; ++x)
            if (inSubtree(x, v))
                rank[x] += tailIn ? delta : -delta;
        inTree[f] = 0;
        inTree[e] = 1;
    }

    void run(long maxWork) {
        inTree.assign(edges.size(), 0);
        feasibleTree();
        numberAndCut();
        long work = 0;
        std::size_t start = 0;
        for (;;) {
            long leave = -1;
            for (std::size_t k = 0; k < edges.size(); ++k) {
                std::size_t e = (start + k) % edges.size();
                if (inTree[e] && cut[e] < 0) {
                    leave = static_cast<long>(e);
                    break;
                }
            }
            if (leave < 0)
                return;
            start = static_cast<std::size_t>(leave) + 1;
            long enter = enterEdge(static_cast<std::size_t>(leave));
            if (enter < 0)
                return;
            exchange(static_cast<std::size_t>(leave), static_cast<std::size_t>(enter));
            numberAndCut();
            work += static_cast<long>(n + 2 * edges.size());
            if (work > maxWork)
                return;
        }
    }
};

} // namespace

void shortenEdges(std::size_t n, const std::vector<std::pair<Node, Node>> &edges, std::vector<int> &layer,
                  long maxWork) {
    // Components apart: the method needs a connected graph.
    std::vector<std::vector<Node>> adjacent(n);
    for (auto [a, b] : edges) {
        adjacent[a].push_back(b);
        adjacent[b].push_back(a);
    }
    std::vector<long> component(n, -1);
    std::vector<Node> local(n);
    std::vector<Simplex> parts;
    for (Node s = 0; s < n; ++s) {
        if (component[s] >= 0)
            continue;
        Simplex part;
        long id = static_cast<long>(parts.size());
        std::vector<Node> members{s};
        component[s] = id;
        for (std::size_t i = 0; i < members.size(); ++i)
            for (Node w : adjacent[members[i]])
                if (component[w] < 0) {
                    component[w] = id;
                    members.push_back(w);
                }
        part.n = members.size();
        for (std::size_t i = 0; i < members.size(); ++i) {
            local[members[i]] = i;
            part.rank.push_back(layer[members[i]]);
        }
        parts.push_back(std::move(part));
        parts.back().incident.resize(members.size());
    }
    for (auto [a, b] : edges) {
        Simplex &part = parts[static_cast<std::size_t>(component[a])];
        part.incident[local[a]].push_back(part.edges.size());
        part.incident[local[b]].push_back(part.edges.size());
        part.edges.emplace_back(local[a], local[b]);
    }
    for (Simplex &part : parts)
        if (part.n > 1 && part.n * part.edges.size() <= static_cast<std::size_t>(maxWork))
            part.run(maxWork);
    for (Node v = 0; v < n; ++v)
        layer[v] = parts[static_cast<std::size_t>(component[v])].rank[local[v]];
}

} // namespace vklayout::detail
