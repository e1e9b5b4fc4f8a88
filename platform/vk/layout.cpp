#include "platform/vk/layout.h"

namespace vklayout {

Result layout(const Graph &graph, const Options &) {
    Result result;
    result.position.resize(static_cast<size_t>(graph.nodeCount()));
    result.layer.resize(static_cast<size_t>(graph.nodeCount()));
    result.arcPath.resize(graph.arcs.size());
    return result;
}

void layoutSubtree(const Graph &, int, std::vector<Point> &, const Options &) {}

long countCrossings(const std::vector<std::vector<Point>> &, const std::vector<std::pair<int, int>> &) {
    return 0;
}

bool anyOverlap(const Graph &, const std::vector<Point> &) {
    return false;
}

} // namespace vklayout
