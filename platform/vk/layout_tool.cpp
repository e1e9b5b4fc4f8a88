// vkgraphlayout: lays out a graph given as an arc list with the graph widget's layered layout
// and prints its figures, so that the layout can be compared with other layout programs.
//   vkgraphlayout ARCS           lay out; last line
//                                "nodes N arcs A crossings C through-nodes T milliseconds M"
//   vkgraphlayout --dot ARCS     print the graph in the dot language
//   vkgraphlayout --plain FILE   measure a drawing in dot's "plain" output format the same way:
//                                "nodes N arcs A crossings C through-nodes T"
// Crossings count pairs of arc segments that cross; through-nodes counts arc segments that pass
// through the box of a node other than their own two ends. Exit status 1 when a file cannot be
// read, 2 for input in the wrong format or a wrong command line.
// ARCS holds one arc per line: the parent's name and the child's name (further tokens, such as
// the labels of a link listing, are ignored; '#' starts a comment).
#include "platform/files/usage.h"
#include "platform/vk/layout.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Named {
    std::vector<std::string> names;
    std::unordered_map<std::string, int> index;
    vklayout::Graph graph;

    int node(const std::string &name) {
        auto [it, added] = index.emplace(name, static_cast<int>(names.size()));
        if (added) {
            names.push_back(name);
            // About the size of a button showing the name in the default font.
            graph.addNode(7.0 * static_cast<double>(name.size()) + 16, 25);
        }
        return it->second;
    }
};

// Splits a line into tokens; a token in double quotes may hold blanks and \" escapes.
std::vector<std::string> tokens(const std::string &line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= line.size())
            break;
        std::string token;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size())
                    ++i;
                token += line[i];
            }
            ++i;
        } else {
            while (i < line.size() && !isspace(static_cast<unsigned char>(line[i])))
                token += line[i++];
        }
        out.push_back(token);
    }
    return out;
}

constexpr int cannotRead = 1, wrongFormat = 2;

int readArcs(const char *path, Named &g) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "vkgraphlayout: %s: cannot open the file\n", path);
        return cannotRead;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::vector<std::string> t = tokens(line);
        if (t.empty())
            continue;
        if (t.size() < 2) {
            std::fprintf(stderr, "vkgraphlayout: %s:%d: an arc needs a parent and a child name\n", path,
                         number);
            return wrongFormat;
        }
        int a = g.node(t[0]);
        g.graph.arcs.emplace_back(a, g.node(t[1]));
    }
    return 0;
}

std::string quoted(const std::string &s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

int layOut(const char *path) {
    Named g;
    if (int status = readArcs(path, g))
        return status;
    auto start = std::chrono::steady_clock::now();
    vklayout::Result r = vklayout::layout(g.graph);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("nodes %d arcs %zu crossings %ld through-nodes %ld milliseconds %.2f\n", g.graph.nodeCount(),
                g.graph.arcs.size(), vklayout::countCrossings(r.arcPath, g.graph.arcs),
                vklayout::countThroughNodes(g.graph, r.position, r.arcPath, g.graph.arcs), ms);
    return 0;
}

int writeDot(const char *path) {
    Named g;
    if (int status = readArcs(path, g))
        return status;
    std::printf("digraph g {\n    node [shape=box];\n");
    for (const std::string &name : g.names)
        std::printf("    %s;\n", quoted(name).c_str());
    for (auto [a, b] : g.graph.arcs)
        std::printf("    %s -> %s;\n", quoted(g.names[static_cast<size_t>(a)]).c_str(),
                    quoted(g.names[static_cast<size_t>(b)]).c_str());
    std::printf("}\n");
    return 0;
}

// The plain format: "graph SCALE W H", then "node NAME X Y W H ..." (centre and size),
// "edge TAIL HEAD N X1 Y1 ... XN YN ...", and "stop". An edge's points are its spline's control
// points, taken here as a polyline. Nodes come before the edges that use them.
int countPlain(const char *path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "vkgraphlayout: %s: cannot open the file\n", path);
        return cannotRead;
    }
    Named g;
    std::vector<vklayout::Point> position;
    std::vector<std::vector<vklayout::Point>> paths;
    std::string line;
    int number = 0;
    bool header = false, stopped = false;
    auto wrong = [&](const char *what) {
        std::fprintf(stderr, "vkgraphlayout: %s:%d: %s (not dot's plain output?)\n", path, number, what);
        return wrongFormat;
    };
    auto number_at = [](const std::string &text, double &value) {
        char *end = nullptr;
        value = std::strtod(text.c_str(), &end);
        return end && end != text.c_str() && *end == '\0';
    };
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> t = tokens(line);
        if (t.empty())
            continue;
        if (stopped)
            return wrong("text after \"stop\"");
        if (!header) {
            double v;
            if (t[0] != "graph" || t.size() != 4 || !number_at(t[1], v) || !number_at(t[2], v) ||
                !number_at(t[3], v))
                return wrong("the first line is not \"graph SCALE WIDTH HEIGHT\"");
            header = true;
        } else if (t[0] == "node") {
            double x, y, w, h;
            if (t.size() < 6 || !number_at(t[2], x) || !number_at(t[3], y) || !number_at(t[4], w) ||
                !number_at(t[5], h))
                return wrong("a node line without its centre and size");
            // Inches to points, the scale of pixels that the measures work in.
            x *= 72, y *= 72, w *= 72, h *= 72;
            int v = g.node(t[1]);
            position.resize(g.names.size());
            g.graph.width[static_cast<size_t>(v)] = w;
            g.graph.height[static_cast<size_t>(v)] = h;
            // Top-left corner; the format's y axis points up, which does not matter for counting.
            position[static_cast<size_t>(v)] = {x - w / 2, y - h / 2};
        } else if (t[0] == "edge") {
            size_t count = t.size() > 3 ? std::strtoul(t[3].c_str(), nullptr, 10) : 0;
            if (count < 2 || t.size() < 4 + 2 * count)
                return wrong("an edge line without its points");
            if (!g.index.count(t[1]) || !g.index.count(t[2]))
                return wrong("an edge between nodes not listed before it");
            std::vector<vklayout::Point> points(count);
            for (size_t i = 0; i < count; ++i)
                if (!number_at(t[4 + 2 * i], points[i].x) || !number_at(t[5 + 2 * i], points[i].y))
                    return wrong("an edge point that is not a number");
            for (vklayout::Point &p : points)
                p = {p.x * 72, p.y * 72};
            g.graph.arcs.emplace_back(g.index[t[1]], g.index[t[2]]);
            paths.push_back(points);
        } else if (t[0] == "stop") {
            stopped = true;
        } else {
            return wrong("a line that is neither node, edge nor stop");
        }
    }
    if (!stopped)
        return wrong("no \"stop\" line at the end");
    std::printf("nodes %d arcs %zu crossings %ld through-nodes %ld\n", g.graph.nodeCount(), g.graph.arcs.size(),
                vklayout::countCrossings(paths, g.graph.arcs),
                vklayout::countThroughNodes(g.graph, position, paths, g.graph.arcs));
    return 0;
}

int usage(bool asked) {
    return cli::usage("usage: vkgraphlayout ARCS | --dot ARCS | --plain FILE\n"
                      "  ARCS: one arc per line, parent name then child name\n"
                      "  prints the figures of the layered layout (ARCS), the graph in the dot\n"
                      "  language (--dot), or the figures of a drawing in dot's plain format (--plain):\n"
                      "  nodes, arcs, crossings (pairs of arc segments that cross), through-nodes (arc\n"
                      "  segments that pass through a node other than their ends) [, milliseconds]\n",
                      asked);
}

} // namespace

int main(int argc, char **argv) {
    if (cli::asks_for_help(argc, argv))
        return usage(true);
    if (argc == 2 && argv[1][0] != '-')
        return layOut(argv[1]);
    if (argc == 3 && std::string(argv[1]) == "--dot")
        return writeDot(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--plain")
        return countPlain(argv[2]);
    return usage(false);
}
