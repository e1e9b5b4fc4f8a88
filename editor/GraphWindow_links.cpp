// Link editing in the graph: the gestures of edit mode (drawing an arc, moving an end of one,
// Delete Link, a new node) turned into table operations (tavo/edit/links.h). The graph changes only
// after the tables accepted the change, so what is shown is always what Save writes.
#include "editor/GraphWindow.h"

#include "editor/TavoVkNode.h"
#include "platform/vk/SgGraph.h"
#include "platform/vk/VkDialogs.h"
#include "tavo/edit/history.h"
#include "tavo/edit/links.h"

#include <Xm/Xm.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The node object behind a node widget of the graph, or null for anything else.
TavoVkNode *nodeOf(Widget w) {
    if (!w)
        return nullptr;
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    return dynamic_cast<TavoVkNode *>(static_cast<VkNode *>(data));
}

// What the Undo and Redo items call a step on the link parent -> child.
std::string linkStepName(const char *what, VkNode *parent, VkNode *child) {
    return std::string(what) + " " + parent->name() + " > " + child->name();
}

const char *nameOf(VkNode *node) {
    return node ? node->name() : "(none)";
}

} // namespace

void GraphWindow::warnRefused(const char *warning) {
    std::string message = warning;
    if (!_linkRefusal.empty())
        message += "\n" + _linkRefusal;
    _linkRefusal.clear();
    if (theWarningDialog)
        theWarningDialog->postAndWait(message.c_str());
}

// Shows the graph again after a change of the arcs under `node`: nodes already drawn keep their
// places (View > "Lay Out Again" lays everything out anew), new ones go beside their parents.
void GraphWindow::refreshSubtree(VkNode *node) {
    if (!node)
        return;
    _graph->displayAll();
    _graph->buildKeepingPlaces();
}

int GraphWindow::tavoAddLink(TavoVkNode *parent, TavoVkNode *child) {
    _linkRefusal.clear();
    beginStep({parent});
    history::name_step(linkStepName("Add Link", parent, child));
    history::note_arc(parent->name(), child->name());
    int done = ::tavoAddLink(parent->name(), child->name(), &_linkRefusal);
    endStep(done);
    return done;
}

int GraphWindow::tavoModifyLink(TavoVkNode *oldParent, TavoVkNode *oldChild, TavoVkNode *newParent,
                                TavoVkNode *newChild) {
    _linkRefusal.clear();
    beginStep({oldParent, newParent});
    history::name_step(linkStepName("Move Link", oldParent, oldChild));
    history::note_arc(newParent->name(), newChild->name());
    int done = ::tavoModifyLink(oldParent->name(), oldChild->name(), newParent->name(), newChild->name(),
                                &_linkRefusal);
    endStep(done);
    return done;
}

int GraphWindow::tavoDeleteLink(TavoVkNode *parent, TavoVkNode *child) {
    _linkRefusal.clear();
    beginStep({parent});
    history::name_step(linkStepName("Delete Link", parent, child));
    int done = ::tavoDeleteLink(parent->name(), child->name(), &_linkRefusal);
    endStep(done);
    return done;
}

void GraphWindow::newNode(Widget, XtPointer callData) {
    if (auto *cb = static_cast<SgGraphCallbackStruct *>(callData))
        cb->doit = False;
    // An editor node of no kind: every link to or from it is refused, and it opens no dialog.
    _graph->add(new TavoVkNode("newNode", "New Node"), -1);
    _graph->displayAll();
    _graph->buildKeepingPlaces();
}

void GraphWindow::newArc(Widget, XtPointer callData) {
    auto *cb = static_cast<SgGraphCallbackStruct *>(callData);
    if (!cb)
        return;
    // The widget draws nothing itself: the arc appears below once the tables took the link.
    cb->doit = False;
    _lastNewArcFrom = cb->new_from;
    _lastNewArcTo = cb->new_to;
    TavoVkNode *parent = nodeOf(cb->new_from);
    TavoVkNode *child = nodeOf(cb->new_to);
    if (!parent || !child || !tavoAddLink(parent, child)) {
        warnRefused("Can't add link!");
        return;
    }
    _graph->add(parent, child, nullptr);
    refreshSubtree(parent);
}

void GraphWindow::arcMoved(Widget, XtPointer callData) {
    std::printf("In arcMovedCallback\n");
    auto *cb = static_cast<SgGraphCallbackStruct *>(callData);
    if (!cb)
        return;
    cb->doit = False;
    TavoVkNode *newChild = nodeOf(cb->new_to);
    TavoVkNode *newParent = nodeOf(cb->new_from);
    TavoVkNode *oldChild = nodeOf(cb->old_to);
    TavoVkNode *oldParent = nodeOf(cb->old_from);
    std::printf("new Parent %s\n", nameOf(newParent));
    std::printf("new Child %s\n", nameOf(newChild));
    std::printf("old Parent %s\n", nameOf(oldParent));
    std::printf("old Child %s\n", nameOf(oldChild));
    if (!newChild || !newParent || !oldChild || !oldParent ||
        !tavoModifyLink(oldParent, oldChild, newParent, newChild)) {
        refreshSubtree(newParent);
        warnRefused("Can't change link!");
        return;
    }
    _graph->add(newParent, newChild, nullptr);
    deleteLink(oldParent, oldChild);
    deleteDupChild(newParent, newChild);
    refreshSubtree(newParent);
}

void GraphWindow::deleteLinkMenu(Widget, XtPointer callData) {
    if (typedInFindBox(callData, "Delete"))
        return;
    Widget gw = _graph->graphWidget();
    Boolean editable = False;
    XtVaGetValues(gw, SgNeditableArcs, &editable, nullptr);
    if (!editable)
        return;
    std::printf("Delete Link.\n");
    int count = 0;
    SgArc *arcs = SgGraphGetSelectedArcs(gw, &count);
    if (count == 0 || !arcs) {
        _linkRefusal.clear();
        warnRefused("No link selected!");
        return;
    }
    Widget from = nullptr, to = nullptr;
    SgGraphGetArcNodes(gw, arcs[0], &from, &to);
    std::printf("arc %p: from widget %p, to widget %p\n", static_cast<void *>(arcs[0]),
                static_cast<void *>(from), static_cast<void *>(to));
    TavoVkNode *parent = nodeOf(from);
    TavoVkNode *child = nodeOf(to);
    std::printf("from %s\n", nameOf(parent));
    std::printf("to   %s\n", nameOf(child));
    if (!parent || !child || !tavoDeleteLink(parent, child)) {
        warnRefused("Can't delete link!");
        return;
    }
    deleteLink(parent, child);
}

void GraphWindow::deleteLink(TavoVkNode *parent, TavoVkNode *child) {
    parent->rmChild(child);
    child->rmParent(parent);
    if (parent->baseWidget() && child->baseWidget())
        SgGraphRemoveArcBetweenNodes(_graph->graphWidget(), parent->baseWidget(), child->baseWidget());
}

// After a move onto a parent that holds one child of that kind, the arc to the child it held before
// goes: the tables overwrote that link.
void GraphWindow::deleteDupChild(TavoVkNode *parent, TavoVkNode *child) {
    if (!isOnly1child(parent->tag(), child->tag()))
        return;
    std::uint32_t kind = child->tag(), index = child->nd_index();
    for (VkNode *node : parent->children()) {
        auto *other = dynamic_cast<TavoVkNode *>(node);
        if (other && other->tag() == kind && other->nd_index() != index) {
            deleteLink(parent, other);
            return;
        }
    }
}
