// Edit > "Find...": the find box above the graph, and finding nodes by node name or record name.
#include "editor/GraphWindow.h"

#include "editor/TavoVkNode.h"
#include "platform/vk/VkText.h"
#include "tavo/edit/names.h"

#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cctype>

namespace {

// Searches the nodes for typed text, ignoring case, and hands a hit to selectAndShow. The menu
// commands manage the find box and read its text, and findNode does the search. No search position
// is stored: each search starts from whichever node is selected then, so selecting another node
// also moves the place where Find Next goes on.
std::string folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The needle must already be folded, as findNode does once per search; only the names are folded
// here.
bool matches(const VkNode *node, const std::string &needle) {
    return folded(node->name()).find(needle) != std::string::npos ||
           folded(record_name_of_node(node->name())).find(needle) != std::string::npos;
}

} // namespace

VkNode *GraphWindow::findNode(const std::string &text) {
    if (text.empty())
        return nullptr;
    const std::string needle = folded(text);
    const std::vector<VkNode *> &nodes = _graph->nodes();
    // From the node after the selected one, round to it: F3 walks through every match in turn.
    size_t start = 0;
    if (TavoVkNode *selected = selectedTavoNode()) {
        auto it = std::find(nodes.begin(), nodes.end(), selected);
        // With five nodes and the last selected, start is 5 and the modulo below wraps it to index
        // 0. The selected node is tried last, so a sole match finds itself again.
        start = it == nodes.end() ? 0 : static_cast<size_t>(it - nodes.begin()) + 1;
    }
    for (size_t k = 0; k < nodes.size(); ++k) {
        VkNode *node = nodes[(start + k) % nodes.size()];
        if (matches(node, needle)) {
            selectAndShow(node);
            return node;
        }
    }
    return nullptr;
}

void GraphWindow::findMenu(Widget, XtPointer) {
    if (!XtIsManaged(_findBox)) {
        XtManageChild(_findBox);
        XtVaSetValues(_graph->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, _findBox, nullptr);
    }
    // The box has to be managed by now, since Motif gives the keyboard only to a widget that can
    // be seen.
    XmProcessTraversal(_findText, XmTRAVERSE_CURRENT);
    XmTextFieldSetSelection(_findText, 0, XmTextFieldGetLastPosition(_findText), CurrentTime);
}

void GraphWindow::findNextMenu(Widget w, XtPointer callData) {
    char *text = XmTextFieldGetString(_findText);
    std::string wanted = text ? text : "";
    // XmTextFieldGetString returns a copy that the caller must free; XtFree accepts null.
    XtFree(text);
    if (wanted.empty()) {
        findMenu(w, callData);
        return;
    }
    vkSetLabelText(_findMessage, findNode(wanted) ? "" : "no match");
}
