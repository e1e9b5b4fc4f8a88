// Undo and Redo of the window's edits, the title's unsaved-changes mark, and the question before an
// operation would drop unsaved changes.
#include "editor/GraphWindow.h"

#include "editor/TavoVkNode.h"
#include "platform/vk/VkApp.h"
#include "platform/vk/VkDialogs.h"
#include "platform/vk/VkMenu.h"
#include "tavo/edit/history.h"
#include "tavo/edit/links.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr char discardQuestion[] = "The scene has unsaved changes. Discard them?";

bool shownArc(VkNode *parent, VkNode *child) {
    const auto &children = parent->children();
    return std::find(children.begin(), children.end(), child) != children.end();
}

} // namespace

void GraphWindow::setAccelerators() {
    struct Key {
        const char *item, *accelerator, *text;
    };
    static const Key keys[] = {
        {"New", "Ctrl<Key>n", "Ctrl+N"},
        {"Open", "Ctrl<Key>o", "Ctrl+O"},
        {"Save", "Ctrl<Key>s", "Ctrl+S"},
        {"Save As...", "Ctrl Shift<Key>s", "Ctrl+Shift+S"},
        {"Quit", "Ctrl<Key>q", "Ctrl+Q"},
        {"Undo", "Ctrl<Key>z", "Ctrl+Z"},
        {"Redo", "Ctrl Shift<Key>z", "Ctrl+Shift+Z"},
        {"Delete Link", "<Key>Delete", "Delete"},
        {"Find...", "Ctrl<Key>f", "Ctrl+F"},
        {"Find Next", "<Key>F3", "F3"},
        {"Open Node Dialog", "<Key>Return", "Return"},
        {"Collapse or Expand", "<Key>space", "Space"},
        {"Parent", "<Key>Up", "Up"},
        {"Child", "<Key>Down", "Down"},
        {"Previous Sibling", "<Key>Left", "Left"},
        {"Next Sibling", "<Key>Right", "Right"},
        // "+" is a shifted key on most keyboards: Ctrl and the "+" key give Ctrl+Shift+plus.
        {"Zoom In", "Ctrl Shift<Key>plus", "Ctrl++"},
        {"Zoom Out", "Ctrl<Key>minus", "Ctrl+-"},
        {"Fit", "Ctrl<Key>0", "Ctrl+0"},
    };
    for (const Key &k : keys) {
        VkMenuItem *item = menu()->findNamedItem(k.item);
        if (!item || !item->baseWidget())
            continue;
        XmString text = XmStringCreateLocalized(const_cast<char *>(k.text));
        XtVaSetValues(item->baseWidget(), XmNaccelerator, k.accelerator, XmNacceleratorText, text, nullptr);
        XmStringFree(text);
    }
}

void GraphWindow::beginStep(std::initializer_list<TavoVkNode *> parents) {
    history::begin();
    // Every arc these parents show may change with the step (a move onto a parent that holds one
    // child of a kind overwrites the link to the child it had).
    for (TavoVkNode *parent : parents)
        for (VkNode *child : parent->children())
            history::note_arc(parent->name(), child->name());
}

void GraphWindow::endStep(bool done) {
    if (!done) {
        history::abandon();
        return;
    }
    if (history::commit()) {
        updateTitle();
        tell3DView(false);
    }
}

void GraphWindow::syncArcs(const std::vector<history::Arc> &arcs) {
    // A step without arcs came from a dialog: a texture or image it changed may show another
    // picture now.
    if (arcs.empty() && _displayTexImg)
        remakeTexturePictures();
    for (const history::Arc &arc : arcs) {
        auto *parent = dynamic_cast<TavoVkNode *>(_graph->find(arc.parent.c_str()));
        auto *child = dynamic_cast<TavoVkNode *>(_graph->find(arc.child.c_str()));
        if (!parent || !child)
            continue;
        bool held = link_in_tables(arc.parent.c_str(), arc.child.c_str());
        if (held == shownArc(parent, child))
            continue;
        if (held) {
            _graph->add(parent, child, nullptr);
            refreshSubtree(parent);
        } else {
            deleteLink(parent, child);
        }
    }
}

void GraphWindow::undoMenu(Widget, XtPointer) {
    std::vector<history::Arc> arcs;
    if (!history::undo(&arcs))
        return;
    std::printf("Undo.\n");
    syncArcs(arcs);
    updateTitle();
    tell3DView(false);
}

void GraphWindow::redoMenu(Widget, XtPointer) {
    std::vector<history::Arc> arcs;
    if (!history::redo(&arcs))
        return;
    std::printf("Redo.\n");
    syncArcs(arcs);
    updateTitle();
    tell3DView(false);
}

bool GraphWindow::unsavedChanges() const {
    return history::state() != _savedState;
}

void GraphWindow::markSaved() {
    _savedState = history::state();
    updateTitle();
}

void GraphWindow::forgetHistory() {
    history::clear();
    markSaved();
    tell3DView(true);
}

// Undo and Redo are greyed out when there is nothing to undo or redo, and say what they would do.
void GraphWindow::updateHistoryItems() {
    struct Item {
        const char *name;
        bool can;
        std::string step;
    };
    const Item items[] = {{"Undo", history::can_undo(), history::undo_name()},
                          {"Redo", history::can_redo(), history::redo_name()}};
    for (const Item &i : items) {
        VkMenuItem *item = menu()->findNamedItem(i.name);
        if (!item)
            continue;
        if (i.can)
            item->activate();
        else
            item->deactivate();
        std::string label = i.can && !i.step.empty() ? std::string(i.name) + " " + i.step : i.name;
        item->setLabel(label.c_str());
    }
}

void GraphWindow::updateTitle() {
    updateHistoryItems();
    updatePanel();
    std::string title = fname.empty() ? std::string("Untitled") : fname.substr(fname.rfind('/') + 1);
    if (unsavedChanges())
        title += " *";
    setTitle(title.c_str());
}

bool GraphWindow::okToDiscard() {
    return !unsavedChanges() || theQuestionDialog->postAndWait(discardQuestion) == VkDialogManager::OK;
}

void GraphWindow::quitMenu(Widget, XtPointer) {
    if (okToDiscard())
        theApplication->quitYourself();
}

void GraphWindow::handleWmDeleteMessage() {
    if (okToDiscard())
        VkWindow::handleWmDeleteMessage();
}
