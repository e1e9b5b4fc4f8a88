// vkgraphlayout: lays out a graph given as an arc list with the graph widget's layered layout
// and prints its arc crossings, so that the layout can be compared with other layout programs.
//   vkgraphlayout ARCS           lay out; print "nodes N arcs M crossings C milliseconds T"
//   vkgraphlayout --dot ARCS     print the graph in the dot language
//   vkgraphlayout --plain FILE   count the crossings of a drawing in dot's "plain" output format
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

bool readArcs(const char *path, Named &g) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "vkgraphlayout: %s: cannot open the file\n", path);
        return false;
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
            return false;
        }
        int a = g.node(t[0]);
        g.graph.arcs.emplace_back(a, g.node(t[1]));
    }
    return true;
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
    if (!readArcs(path, g))
        return 1;
    auto start = std::chrono::steady_clock::now();
    vklayout::Result r = vklayout::layout(g.graph);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    long crossings = vklayout::countCrossings(r.arcPath, g.graph.arcs);
    std::printf("nodes %d arcs %zu crossings %ld milliseconds %.2f\n", g.graph.nodeCount(),
                g.graph.arcs.size(), crossings, ms);
    return 0;
}

int writeDot(const char *path) {
    Named g;
    if (!readArcs(path, g))
        return 1;
    std::printf("digraph g {\n    node [shape=box];\n");
    for (const std::string &name : g.names)
        std::printf("    %s;\n", quoted(name).c_str());
    for (auto [a, b] : g.graph.arcs)
        std::printf("    %s -> %s;\n", quoted(g.names[static_cast<size_t>(a)]).c_str(),
                    quoted(g.names[static_cast<size_t>(b)]).c_str());
    std::printf("}\n");
    return 0;
}

// The plain format: "node NAME X Y W H ...", "edge TAIL HEAD N X1 Y1 ... XN YN ...". An edge's
// points are its spline's control points, taken here as a polyline.
int countPlain(const char *path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "vkgraphlayout: %s: cannot open the file\n", path);
        return 1;
    }
    Named g;
    std::vector<std::vector<vklayout::Point>> paths;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> t = tokens(line);
        if (t.empty() || t[0] != "edge")
            continue;
        size_t count = t.size() > 3 ? std::strtoul(t[3].c_str(), nullptr, 10) : 0;
        if (count < 2 || t.size() < 4 + 2 * count) {
            std::fprintf(stderr, "vkgraphlayout: %s:%d: an edge line without its points\n", path, number);
            return 1;
        }
        int a = g.node(t[1]);
        g.graph.arcs.emplace_back(a, g.node(t[2]));
        std::vector<vklayout::Point> points;
        for (size_t i = 0; i < count; ++i)
            points.push_back(
                {std::strtod(t[4 + 2 * i].c_str(), nullptr), std::strtod(t[5 + 2 * i].c_str(), nullptr)});
        paths.push_back(points);
    }
    std::printf("nodes %d arcs %zu crossings %ld\n", g.graph.nodeCount(), g.graph.arcs.size(),
                vklayout::countCrossings(paths, g.graph.arcs));
    return 0;
}

int usage(bool asked) {
    return cli::usage("usage: vkgraphlayout ARCS | --dot ARCS | --plain FILE\n"
                      "  ARCS: one arc per line, parent name then child name\n"
                      "  prints the crossings of the layered layout (ARCS), the graph in the dot\n"
                      "  language (--dot), or the crossings of a drawing in dot's plain format (--plain)\n",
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
