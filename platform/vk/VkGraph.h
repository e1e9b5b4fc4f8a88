// The graph component: a set of nodes (VkNode) joined by arcs, shown in a graph widget
// (SgGraph.h) inside a scrolled window.
#pragma once

#include "platform/vk/VkComponent.h"
#include "platform/vk/VkNode.h"

#include <X11/Intrinsic.h>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class VkGraph : public VkComponent {
public:
    // The base widget is a scrolled window named `name` (the view to install in a window); the
    // graph widget inside it is named "graph" too: set resources and callbacks on graphWidget().
    VkGraph(const char *name, Widget parent);
    // Deletes every node.
    ~VkGraph() override;
    const char *className() const override { return "VkGraph"; }

    Widget graphWidget() const { return _graphWidget; }

    // The first node added with that name (names are not required to be unique), or null.
    VkNode *find(const char *name) const;
    // Node `i` in the order of adding, 0 <= i < numNodes(); null outside.
    VkNode *find(int i) const;
    int numNodes() const { return static_cast<int>(_nodes.size()); }
    const std::vector<VkNode *> &nodes() const { return _nodes; }

    // Adds the arc parent -> child, adding either node that is not yet in the graph. The graph
    // takes ownership of added nodes. An arc that exists already is not added twice. The
    // attribute is accepted and ignored. Nothing is shown until displayAll() / buildGraph().
    void add(VkNode *parent, VkNode *child, const char *attribute = nullptr);
    // Adds a node without arcs; the second argument is accepted and ignored (pass -1).
    void add(VkNode *node, int position);

    // Marks every node to be shown, except those only reached through collapsed nodes: a node is
    // hidden when it descends from a collapsed node and no path from a node without parents reaches
    // it without passing through one. Counts what each collapsed node hides.
    void displayAll();
    // Collapses or expands `node`'s subtree, marking the nodes as displayAll() does; shown nodes
    // keep their places, newly shown ones are laid out below `node`.
    void collapse(VkNode *node);
    void expand(VkNode *node);
    // Only the flag, for setting many nodes before one displayAll().
    void setCollapsed(VkNode *node, bool collapsed);
    // Shows the nodes to be shown without moving any node already shown: the widgets of new ones are
    // made beside their first shown parent (below everything when none is shown), nodes no longer
    // to be shown are hidden, and the arcs between shown nodes are drawn.
    void buildKeepingPlaces();
    // Creates the widgets of the nodes to be shown (VkNode::build), shows them, hides the others,
    // and draws the arcs between shown nodes.
    void buildGraph();
    // Lays the shown nodes out (layered, parents above children) and redraws.
    void doLayout();
    // buildGraph() and doLayout() in one: the windows of new nodes are made in their places in
    // the layout rather than moved there, which is much quicker with thousands of nodes.
    void buildLaidOut();
    // Removes all nodes and arcs and deletes the node objects.
    void tearDownGraph();

    // Hides every descendant of `node` (not `node` itself).
    void hideAllChildren(VkNode *node);
    // Shows `node` and every descendant, building the widgets and arcs that are missing.
    void expandSubgraph(VkNode *node);
    // Lays out the shown descendants of `node` below it; `node` stays in place.
    void doSubtreeLayout(VkNode *node);

    // Asks for a file name (the file selection dialog) and writes the graph there in the dot
    // language. A write failure shows a warning; nothing is written on Cancel.
    void saveToFile();
    // Writes the graph to `path` in the dot language, through a temporary file renamed into
    // place. False with a message in `error` on failure; an existing file is then unchanged.
    bool saveToFile(const char *path, std::string &error) const;
    // The dot text itself.
    std::string dotText() const;

    // Arc crossings of what is drawn now.
    long countCrossings() const;

private:
    static void graphDestroyedCallback(Widget, XtPointer self, XtPointer);
    void adopt(VkNode *node);
    void buildNode(VkNode *node);
    // Builds the widgets of the nodes to be shown and hides the others; the new widgets to show.
    std::vector<Widget> buildShown();
    void drawArcsOf(VkNode *node);

    Widget _graphWidget = nullptr;
    std::vector<VkNode *> _nodes;
    std::unordered_set<const VkNode *> _members;
    std::unordered_map<std::string, VkNode *> _byName;
};
