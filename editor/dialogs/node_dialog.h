// The node dialogs' base class and the table-driven pieces every kind shares: items and default
// labels made from a DialogTable, values filled from the record, and Apply storing them back.
#pragma once

#include "editor/dialogs/dialog_table.h"
#include "platform/vk/VkPrefDialog.h"
#include "platform/vk/VkPrefItem.h"

#include <string>

// A dialog of one record of a kind's table.
class TavoNodeDialog : public VkPrefDialog {
public:
    TavoNodeDialog(const char *name, u32 index);
    ~TavoNodeDialog() override;
    const char *className() const override { return "TavoNodeDialog"; }
    u32 nd_index() const { return node_index; }

protected:
    u32 node_index;
};

// The default label resources of a dialog made from `table` (null-terminated, lives as long as the
// program): the name row's, then a line for each label or base text of the rows.
const char *const *defaultResourcesOf(const DialogTable &table);

// The item list "prefList" of `table`: the name row, then the rows (those the kind shows for record
// `index`).
VkPrefList *makeItems(const DialogTable &table, u32 index = 0xFFFFFFFF);

// Shows record `index` in the items: the name row, then every bound item. An index the tables do
// not hold leaves the items empty. Works before and after the widgets are built.
void fillItems(const DialogTable &table, VkPrefItem *list, u32 index);

// Apply: stores what the user changed into record `index`, as the rows' bindings say. Nothing is
// stored and nothing printed when no item changed. Returns the reason when it refused (a text that
// is not a number of its field's kind, a record or name the tables do not hold, a refused name);
// nothing of that Apply is then stored.
std::string applyItems(const DialogTable &table, VkPrefItem *list, u32 index);

// The trace of kinds that follow their toggles: the item list's name and number of items, then for
// each top-level item its name and "value = %x" of it or of each toggle it holds.
void traceListSize(VkPrefItem *list);
void traceItemToggles(VkPrefItem *top, bool stored, u32 value);

// The four steps of every kind's createDialog: default labels on `parent`, the items, their
// widgets (the dialog's base createDialog, given as `buildWidgets`), then the record's values.
template <class Dialog, class BuildWidgets>
void createTableDialog(Dialog &dialog, Widget parent, const DialogTable &table, u32 index,
                       BuildWidgets buildWidgets) {
    VkComponent::setDefaultResources(parent, defaultResourcesOf(table));
    dialog.setItem(makeItems(table, index));
    buildWidgets();
    fillItems(table, dialog.item(), index);
}
