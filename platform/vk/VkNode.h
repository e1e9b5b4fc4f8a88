// A node of a graph component: a name (its identity), a label shown in its button, and its
// children and parents. The graph component owns its nodes.
#pragma once

#include "platform/vk/VkComponent.h"

#include <X11/Intrinsic.h>
#include <string>
#include <vector>

class VkGraph;

class VkNode : public VkComponent {
public:
    // A null label shows the name.
    VkNode(const char *name, const char *label = nullptr);
    ~VkNode() override;
    const char *className() const override { return "VkNode"; }

    const char *label() const { return _label.c_str(); }

    // Creates the node's widget, a Motif push button named after the node and showing its
    // label, as a child of `parent` (the graph widget); XmNuserData holds this node. Does
    // nothing if the widget exists already. Subclasses that override it call this first.
    virtual void build(Widget parent);

    int nChildren() const { return static_cast<int>(_children.size()); }
    VkNode *child(int i) const;
    const std::vector<VkNode *> &children() const { return _children; }
    int nParents() const { return static_cast<int>(_parents.size()); }
    VkNode *parent(int i) const;
    const std::vector<VkNode *> &parents() const { return _parents; }

    // Only the lists change; the graph component's add() keeps both ends and the drawn arcs in
    // step, and link editors call these to take an arc out of the model.
    void addChild(VkNode *child);
    void addParent(VkNode *parent);
    void removeChild(VkNode *child);
    void removeParent(VkNode *parent);
    bool hasChild(const VkNode *child) const;

    VkGraph *graph() const { return _graph; }
    // Shown by displayAll()/expandSubgraph(), hidden by hideAllChildren() and under collapsed nodes.
    bool visible() const { return _visible; }
    // A collapsed node hides its subtree (VkGraph::collapse); hiddenCount() is how many nodes that
    // hides, as of the graph's last displayAll().
    bool collapsed() const { return _collapsed; }
    int hiddenCount() const { return _hidden; }

    // The text the node's button shows: the label and, while collapsed, how many nodes it hides.
    // Subclasses may show more lines.
    virtual std::string shownText() const;
    // Shows shownText() anew in the button (after what it depends on changed).
    void showText();

protected:
    void widgetDestroyed() override;
    // A background colour for the button, set by a subclass before it calls VkNode::build.
    void setBackground(Pixel pixel) {
        _background = pixel;
        _hasBackground = true;
    }

private:
    friend class VkGraph;
    std::string _label;
    std::vector<VkNode *> _children;
    std::vector<VkNode *> _parents;
    VkGraph *_graph = nullptr;
    bool _visible = false;
    bool _collapsed = false;
    int _hidden = 0;
    Pixel _background = 0;
    bool _hasBackground = false;
};
