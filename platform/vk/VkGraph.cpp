/*
 * Holds a graph of nodes and shows it in a graph widget inside a scrolled window. Nodes are
 * adopted first and get their widgets later: displayAll() decides which nodes are visible,
 * buildShown() brings the widgets into line with that, and the calling method manages the new
 * ones, adds arcs and picks the kind of layout. The graph owns its nodes and deletes them in
 * tearDownGraph(). The dot export works from nodes and links alone, so it needs no widgets.
 */
#include "platform/vk/VkGraph.h"

#include "platform/files/output_file.h"
#include "platform/vk/SgGraph.h"
#include "platform/vk/VkDialogs.h"

#include <Xm/ScrolledW.h>
#include <Xm/Xm.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unistd.h>

VkGraph::VkGraph(const char *name, Widget parent) : VkComponent(name) {
    _baseWidget = XtVaCreateWidget(_name.c_str(), xmScrolledWindowWidgetClass, parent, XmNscrollingPolicy,
                                   XmAUTOMATIC, nullptr);
    installDestroyHandler();
    // No border: the graph is the view's whole work area, not a box inside it.
    Arg args[1];
    XtSetArg(args[0], XmNborderWidth, 0);
    _graphWidget = SgCreateGraph(_baseWidget, "graph", args, 1);
    XtManageChild(_graphWidget);
    XtAddCallback(_graphWidget, XtNdestroyCallback, graphDestroyedCallback, this);
}

VkGraph::~VkGraph() {
    tearDownGraph();
    // The base class destroys the widgets, when this object is gone already.
    if (_graphWidget)
        XtRemoveCallback(_graphWidget, XtNdestroyCallback, graphDestroyedCallback, this);
}

void VkGraph::graphDestroyedCallback(Widget, XtPointer self, XtPointer) {
    static_cast<VkGraph *>(self)->_graphWidget = nullptr;
}

VkNode *VkGraph::find(const char *name) const {
    if (!name)
        return nullptr;
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

VkNode *VkGraph::find(int i) const {
    return i >= 0 && i < numNodes() ? _nodes[static_cast<size_t>(i)] : nullptr;
}

void VkGraph::adopt(VkNode *node) {
    // Null and repeats are ignored, so add() can be called with the same node for many arcs. From
    // here on the graph owns the node, which must come from new because tearDownGraph() deletes
    // it.
    if (!node || _members.count(node))
        return;
    _members.insert(node);
    _nodes.push_back(node);
    _byName.emplace(node->name(), node);
    node->_graph = this;
}

void VkGraph::add(VkNode *parent, VkNode *child, const char *) {
    if (!parent || !child)
        return;
    adopt(parent);
    adopt(child);
    parent->addChild(child);
    child->addParent(parent);
    // An arc between nodes already on the screen shows at once; others wait for buildGraph().
    if (_graphWidget && parent->baseWidget() && child->baseWidget())
        SgGraphAddArc(_graphWidget, parent->baseWidget(), child->baseWidget());
}

void VkGraph::add(VkNode *node, int) {
    adopt(node);
}

namespace {

// Every node reachable from `start` by child links, `start` first; each once, however the
// links loop.
std::vector<VkNode *> descendants(VkNode *start) {
    std::vector<VkNode *> order{start};
    std::unordered_set<VkNode *> seen{start};
    // The vector serves as queue and result at once and grows inside the loop, hence the index
    // instead of iterators. With a -> b and b -> a, starting at a gives a, b and stops, since a is
    // already in seen.
    for (size_t i = 0; i < order.size(); ++i)
        for (VkNode *child : order[i]->children())
            if (seen.insert(child).second)
                order.push_back(child);
    return order;
}

} // namespace

// Works out which nodes show and how many each collapsed node hides, without managing any widget.
// Example: R has children A and B, A has C and D, B has C, and A is collapsed. Below A lie C and
// D; from R the walk reaches A, B and C but does not pass through A. So C stays visible by way of
// B, D is hidden, and A's _hidden becomes 1.
void VkGraph::displayAll() {
    std::vector<VkNode *> collapsed;
    for (VkNode *node : _nodes) {
        // Every run starts from all visible, which also undoes an earlier hideAllChildren().
        node->_visible = true;
        if (node->_collapsed)
            collapsed.push_back(node);
        else if (node->_hidden != 0) {
            node->_hidden = 0;
            node->showText();
        }
    }
    if (collapsed.empty())
        return;
    // Below a collapsed node: hidden unless reached from a root around every collapsed node.
    std::unordered_set<VkNode *> below;
    std::vector<VkNode *> queue;
    for (VkNode *node : collapsed)
        for (VkNode *child : node->children())
            if (below.insert(child).second)
                queue.push_back(child);
    for (size_t i = 0; i < queue.size(); ++i)
        for (VkNode *child : queue[i]->children())
            if (below.insert(child).second)
                queue.push_back(child);
    std::unordered_set<VkNode *> reached;
    queue.clear();
    for (VkNode *node : _nodes)
        if (node->_parents.empty() && reached.insert(node).second)
            queue.push_back(node);
    for (size_t i = 0; i < queue.size(); ++i) {
        if (queue[i]->_collapsed)
            continue;
        for (VkNode *child : queue[i]->children())
            if (reached.insert(child).second)
                queue.push_back(child);
    }
    // Only nodes below a collapsed one are judged by the walk. A loop that no parentless node
    // leads to is not reached, yet it stays visible if no collapsed node leads to it.
    for (VkNode *node : below)
        node->_visible = reached.count(node) > 0;
    for (VkNode *node : collapsed) {
        int hidden = 0;
        for (VkNode *d : descendants(node))
            hidden += !d->_visible;
        if (hidden != node->_hidden) {
            node->_hidden = hidden;
            node->showText();
        }
    }
}

void VkGraph::setCollapsed(VkNode *node, bool collapsed) {
    // Sets the flag alone, so several nodes can be changed before one displayAll() and build;
    // collapse() and expand() do all the steps at once.
    if (node && _members.count(node))
        node->_collapsed = collapsed;
}

void VkGraph::collapse(VkNode *node) {
    if (!node || !_members.count(node) || node->_collapsed)
        return;
    node->_collapsed = true;
    displayAll();
    buildKeepingPlaces();
}

void VkGraph::expand(VkNode *node) {
    if (!node || !_members.count(node) || !node->_collapsed)
        return;
    node->_collapsed = false;
    displayAll();
    // Widgets have to exist before the arcs are drawn, because drawArcsOf() skips an end that has
    // none.
    std::vector<Widget> show = buildShown();
    for (VkNode *n : _nodes)
        drawArcsOf(n);
    SgGraphManageNodes(_graphWidget, show.data(), static_cast<Cardinal>(show.size()));
    doSubtreeLayout(node);
}

void VkGraph::buildKeepingPlaces() {
    if (!_graphWidget)
        return;
    std::vector<Widget> show = buildShown();
    for (VkNode *node : _nodes)
        drawArcsOf(node);
    SgGraphManageNodesNearParents(_graphWidget, show.data(), static_cast<Cardinal>(show.size()));
    SgGraphRouteUnplacedArcs(_graphWidget);
}

void VkGraph::buildNode(VkNode *node) {
    if (!node->baseWidget())
        node->build(_graphWidget);
}

void VkGraph::drawArcsOf(VkNode *node) {
    Widget from = node->baseWidget();
    if (!from)
        return;
    // Later builds offer the same arcs again, so SgGraphAddArc() has to accept an arc that is
    // already there.
    for (VkNode *child : node->children())
        if (child->baseWidget())
            SgGraphAddArc(_graphWidget, from, child->baseWidget());
}

// Unmanages what is hidden, builds widgets that are missing, and returns just those still to be
// managed, which the caller must do. Given one hidden node, one already managed and one new, the
// list holds only the new one. A hidden node that was never built stays without a widget.
std::vector<Widget> VkGraph::buildShown() {
    std::vector<Widget> show;
    for (VkNode *node : _nodes) {
        if (!node->_visible) {
            if (node->baseWidget())
                XtUnmanageChild(node->baseWidget());
            continue;
        }
        buildNode(node);
        if (node->baseWidget() && !XtIsManaged(node->baseWidget()))
            show.push_back(node->baseWidget());
    }
    return show;
}

void VkGraph::buildGraph() {
    if (!_graphWidget)
        return;
    // Managing all new buttons in one call lets the widget handle the change once, not once per
    // node, which matters with thousands of nodes.
    std::vector<Widget> show = buildShown();
    SgGraphManageNodes(_graphWidget, show.data(), static_cast<Cardinal>(show.size()));
    for (VkNode *node : _nodes)
        drawArcsOf(node);
}

void VkGraph::buildLaidOut() {
    if (!_graphWidget)
        return;
    std::vector<Widget> show = buildShown();
    // The arcs first: the layout places the new nodes by them.
    for (VkNode *node : _nodes)
        drawArcsOf(node);
    SgGraphManageNodesLaidOut(_graphWidget, show.data(), static_cast<Cardinal>(show.size()));
}

void VkGraph::doLayout() {
    if (_graphWidget)
        SgGraphLayout(_graphWidget);
}

void VkGraph::tearDownGraph() {
    if (_graphWidget)
        SgGraphRemoveAllArcs(_graphWidget);
    std::vector<VkNode *> nodes;
    // Emptied before the deletes, so find() and the membership checks see an empty graph while the
    // nodes go, not pointers to deleted ones.
    nodes.swap(_nodes);
    _members.clear();
    _byName.clear();
    // The graph's window is unmapped meanwhile: removing a window from among thousands of shown
    // siblings makes the server recompute what the others cover, each time.
    bool hide = _graphWidget && XtIsRealized(_graphWidget) && !nodes.empty();
    if (hide)
        XUnmapWindow(XtDisplay(_graphWidget), XtWindow(_graphWidget));
    // Newest first: each button is then the last child of the graph widget, the cheap one to take out.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        delete *it;
    if (hide)
        XMapWindow(XtDisplay(_graphWidget), XtWindow(_graphWidget));
    // The empty graph shrinks back to the view, so no scroll range is left from the old drawing.
    if (_graphWidget)
        SgGraphLayout(_graphWidget);
}

// Hides at once and without regard to other parents: a node that also hangs under a visible node
// goes too, unlike in collapse(). The collapsed flags and hidden counts stay as they are.
void VkGraph::hideAllChildren(VkNode *node) {
    if (!node || !_members.count(node))
        return;
    for (VkNode *d : descendants(node)) {
        if (d == node)
            continue;
        d->_visible = false;
        if (d->baseWidget())
            XtUnmanageChild(d->baseWidget());
    }
}

// Shows everything below the node, even past collapsed ones. Their flags stay set, so the next
// displayAll() can hide those parts again.
void VkGraph::expandSubgraph(VkNode *node) {
    if (!node || !_members.count(node) || !_graphWidget)
        return;
    std::vector<VkNode *> nodes = descendants(node);
    std::vector<Widget> show;
    for (VkNode *d : nodes) {
        d->_visible = true;
        buildNode(d);
        if (d->baseWidget() && !XtIsManaged(d->baseWidget()))
            show.push_back(d->baseWidget());
    }
    SgGraphManageNodes(_graphWidget, show.data(), static_cast<Cardinal>(show.size()));
    for (VkNode *d : nodes) {
        drawArcsOf(d);
        // drawArcsOf() covers the arcs going out of these nodes; this adds those coming in from
        // parents outside the subtree, which would be missing for a node built just now.
        for (VkNode *parent : d->parents())
            if (parent->baseWidget() && d->baseWidget())
                SgGraphAddArc(_graphWidget, parent->baseWidget(), d->baseWidget());
    }
}

void VkGraph::doSubtreeLayout(VkNode *node) {
    if (node && _graphWidget && node->baseWidget())
        SgGraphLayoutSubtree(_graphWidget, node->baseWidget());
}

namespace {

std::string quoted(const std::string &text) {
    // Makes a dot string literal: a quote or backslash gets a backslash before it, and a line
    // break becomes a backslash and an n. The text say "hi" comes out as "say \"hi\"".
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

} // namespace

std::string VkGraph::dotText() const {
    // Names identify nodes in the dot text; a name met again gets "#2", "#3"... so that two
    // nodes of one name stay two nodes.
    std::unordered_map<const VkNode *, std::string> ids;
    std::unordered_map<std::string, int> uses;
    std::string text = "digraph " + quoted(_name) + " {\n    node [shape=box];\n";
    // Hidden nodes are written too; _visible plays no part here.
    for (const VkNode *node : _nodes) {
        std::string id = node->name();
        // Three nodes named main get n = 1, 2 and 3, and so the ids main, main#2 and main#3, while
        // each label keeps the node's own text.
        int n = ++uses[id];
        if (n > 1)
            id += "#" + std::to_string(n);
        ids[node] = id;
        text += "    " + quoted(id) + " [label=" + quoted(node->label()) + "];\n";
    }
    for (const VkNode *node : _nodes)
        for (const VkNode *child : node->children()) {
            // A child that was never added to this graph has no id, and its arc is left out.
            auto it = ids.find(child);
            if (it != ids.end())
                text += "    " + quoted(ids[node]) + " -> " + quoted(it->second) + ";\n";
        }
    return text + "}\n";
}

// Leaves error alone on success. After a failed write it holds the path and the system's reason,
// as in /tmp/a.dot: Permission denied, which the other saveToFile() puts behind its own words.
bool VkGraph::saveToFile(const char *path, std::string &error) const {
    if (!path || !*path) {
        error = "no file name given";
        return false;
    }
    const std::string text = dotText();
    int err = 0;
    if (files::write_output(path, std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()),
                            err) == files::OutputStatus::ok)
        return true;
    error = std::string(path) + ": " + std::strerror(err);
    return false;
}

void VkGraph::saveToFile() {
    if (!theFileSelectionDialog)
        return;
    // The file name is tested as well, because the dialog can finish with OK and no file when it
    // has no box.
    if (theFileSelectionDialog->choose("Convert for Varlo") != VkDialogManager::OK || !theFileSelectionDialog->fileName())
        return;
    std::string error;
    if (saveToFile(theFileSelectionDialog->fileName(), error))
        return;
    std::string message = "Can't write graph file " + error;
    if (theWarningDialog)
        theWarningDialog->postAndWait(message.c_str());
}

long VkGraph::countCrossings() const {
    return _graphWidget ? SgGraphCountCrossings(_graphWidget) : 0;
}
