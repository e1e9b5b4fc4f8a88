// The window's side of the node dialogs: opening a node's dialog, its buttons, and Apply reaching
// the handler of the dialog's kind.
#include "editor/GraphWindow.h"

#include "editor/TavoVkNode.h"
#include "editor/TavobakeDialog.h"
#include "editor/dialogs/dialog_kinds.h"
#include "editor/dialogs/node_dialog.h"
#include "editor/dialogs/obj_dialog.h"
#include "editor/dialogs/scene_dialog.h"
#include "editor/dialogs/shape_dialog.h"
#include "platform/vk/SgGraph.h"
#include "platform/vk/VkDialogs.h"
#include "tavo/edit/history.h"
#include "tavo/edit/names.h"
#include "tavo/edit/node_name.h"

#include <Xm/Xm.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

// Goes from the clicked widget back to its node through XmNuserData, then hands the node's name
// and label to openNodeDialog. Actions with another reason are ignored.
void GraphWindow::nodeAction(Widget, XtPointer callData) {
    auto *cb = static_cast<SgGraphCallbackStruct *>(callData);
    if (!cb || cb->reason != SgCR_DEFAULT_ACTION || !cb->widget)
        return;
    XtPointer data = nullptr;
    XtVaGetValues(cb->widget, XmNuserData, &data, nullptr);
    // The void pointer has to become a VkNode pointer first, since dynamic_cast cannot start from
    // void. A null userData passes through both casts as null and ends at the test below.
    auto *node = dynamic_cast<TavoVkNode *>(static_cast<VkNode *>(data));
    if (!node)
        return;
    openNodeDialog(node->name(), node->label());
}

// The name gives the record index and the tag; tag and label together choose the dialog kind.
VkPrefDialog *GraphWindow::openNodeDialog(const char *name, const char *label) {
    std::printf("%s\n", name);
    u32 index = indexofnd(name);
    u32 tag = tagofnd(name);
    const NodeDialogKind *kind = dialogKindOfNode(tag, label);
    if (!kind)
        return nullptr;
    // A dialog of this record still open on this scene comes to the front: copies stacked on one
    // another would each hold values of their own.
    if (VkPrefDialog *shown = openDialogOf(kind->table->component, index)) {
        Widget shell = shown->shellWidget();
        XRaiseWindow(XtDisplay(shell), XtWindow(shell));
        return shown;
    }
    VkPrefDialog *dialog = kind->create(index);
    // Both maps are filled before the callback is added, because applyChanges refuses a dialog
    // with no scene entry and reads its node name from the other map.
    _dialogScene[dialog] = _scene;
    _dialogNode[dialog] = name;
    dialog->post();
    dialog->addCallback(VkPrefDialog::prefCallback, this, &GraphWindow::handlePrefs);
    return dialog;
}

// Walks all the dialogs recorded by openNodeDialog, whatever scene they came from. Each key is
// dereferenced before its scene is compared, so a dialog must outlive its entry.
VkPrefDialog *GraphWindow::openDialogOf(const char *component, u32 index) const {
    for (const auto &[opened, scene] : _dialogScene) {
        auto *dialog = const_cast<VkPrefDialog *>(opened);
        auto *nodeDialog = dynamic_cast<TavoNodeDialog *>(dialog);
        // The scene dialog has no index: its one node is scene_0.
        u32 shownIndex = nodeDialog ? nodeDialog->nd_index() : 0;
        // A closed dialog keeps its entry, so being posted is tested as well. A dialog for index 3
        // opened on scene 1 no longer matches once _scene is 2, and a double click then creates a
        // new one.
        if (scene == _scene && dialog->isPosted() && dialog->shellWidget() &&
            std::strcmp(dialog->name(), component) == 0 && shownIndex == index)
            return dialog;
    }
    return nullptr;
}

void GraphWindow::handlePrefs(VkComponent *comp, void *, void *callData) {
    auto *dialog = dynamic_cast<VkPrefDialog *>(comp);
    if (!dialog)
        return;
    // The button code travels in the pointer value itself, not in memory it points to; intptr_t
    // makes the narrowing to int legal where pointers are wider.
    switch (static_cast<int>(reinterpret_cast<intptr_t>(callData))) {
    case VkDialogManager::CANCEL:
        std::printf("Canceled.\n");
        return;
    case VkDialogManager::OK:
        std::printf("OK.\n");
        // OK stores nothing, so values typed since the last Apply would go without a word.
        if (dialog->item() && dialog->item()->changed()) {
            if (theQuestionDialog->postAndWait("Discard the values not applied?") == VkDialogManager::OK)
                dialog->discardChanges();
            else
                dialog->stayOpen();
        }
        return;
    case VkDialogManager::APPLY:
        break;
    default:
        return;
    }
    std::printf("APPLY.\n");
    // The options dialog is handled before the Edit Mode test, so its values can be applied while
    // arcs are not editable.
    if (nameMatches(dialogNameMatch, dialog->name(), TavobakeDialog::componentName)) {
        std::printf("Call applyOptions.\n");
        applyOptions(dialog);
        return;
    }
    Boolean editable = False;
    XtVaGetValues(_graph->graphWidget(), SgNeditableArcs, &editable, nullptr);
    if (!editable) {
        // The edits stay in the dialog, so an Apply once Edit Mode is on stores them.
        dialog->keepChanges();
        theWarningDialog->postAndWait("Edit Mode is off: nothing was stored.\n"
                                      "Turn on Edit Mode (Edit menu) and press Apply again.");
        return;
    }
    applyChanges(dialog, 0, 0);
}

// An empty refusal means the handler accepted the values. Any other text, from the scene check or
// the handler, ends in the one warning at the bottom.
void GraphWindow::applyChanges(VkPrefDialog *pd, int, int) {
    auto *nodeDialog = dynamic_cast<TavoNodeDialog *>(pd);
    u32 index = nodeDialog ? nodeDialog->nd_index() : 0;
    std::printf("This is %s, index = %d.\n", pd->name(), static_cast<int>(index));
    const NodeDialogKind *kind = dialogKindOfName(pd->name());
    if (!kind)
        return;
    std::string refusal;
    // Uses find because operator[] would insert scene 0 for an unknown dialog, which would pass
    // the check while _scene is still 0.
    auto opened = _dialogScene.find(pd);
    if (opened == _dialogScene.end() || opened->second != _scene)
        refusal = "This dialog belongs to a file that is no longer open: nothing was stored.";
    else {
        // One Apply is one undo step, whatever the dialog stored (fields, a name).
        history::begin();
        const std::string node = _dialogNode[pd];
        // The name is read before the handler runs, as a rename shows only by comparing both sides
        // of it. For obj_3 the step is called "Rename obj_3" if the name differs, otherwise "Apply
        // obj_3".
        const std::string nameBefore = record_name_of_node(node);
        refusal = kind->apply(*this, pd->item(), index);
        bool renamed = record_name_of_node(node) != nameBefore;
        history::name_step((renamed ? "Rename " : "Apply ") + node);
        endStep(refusal.empty());
        if (renamed)
            showNodeText(node.c_str());
    }
    if (refusal.empty())
        return;
    pd->keepChanges();
    theWarningDialog->postAndWait(("Nothing was stored: " + refusal).c_str());
}

// Passes index 0 because the scene has a single record; the returned text is the refusal that
// applyChanges reports.
std::string GraphWindow::sceneChanged(VkPrefItem *item) {
    std::printf("Call sceneChanged.\n");
    return applyItems(SceneDialog::table, item, 0);
}

// The dialog's static table tells applyItems which fields to store, and index selects the record.
std::string GraphWindow::shapeChanged(VkPrefItem *item, u32 index) {
    std::printf("Call shapeChanged.\n");
    return applyItems(ShapeDialog::table, item, index);
}

std::string GraphWindow::objChanged(VkPrefItem *item, u32 index) {
    std::printf("Call objChanged.\n");
    std::printf("This node is obj_%d (member func)\n", static_cast<int>(index));
    return applyItems(ObjDialog::table, item, index);
}
