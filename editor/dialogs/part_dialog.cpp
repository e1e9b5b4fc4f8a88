/*
 * Shows and stores just the name of a part record: the table has no rows, so the shared code makes
 * only the name row.
 */
#include "editor/dialogs/part_dialog.h"

#include "editor/GraphWindow.h"
#include "editor/dialogs/item_trace.h"

const DialogTable PartDialog::table = {
    .component = "partDialog",
    .kind = TavoKindId::part,
    .nameColumns = 32,
    .items = {},
    .changedLine = "Part is changed.\n",
    .nameTraceLabel = "part name = ",
    .traceNodeIndex = true,
    .trace = {traceListBegin, traceListItem, nullptr},
    .names = {NameMatch::whole, NameMatch::whole},
};
const char *const *PartDialog::_defaultResources = defaultResourcesOf(PartDialog::table);

PartDialog::PartDialog(const char *name, u32 index) : TavoNodeDialog(name, index) {}

PartDialog::~PartDialog() = default;

void PartDialog::createDialog(Widget parent) {
    createTableDialog(*this, parent, table, node_index, [&] { VkPrefDialog::createDialog(parent); });
}

// With no rows to collect, Apply can change only the name; returns the reason for a refused name
// or a record not found, empty otherwise.
std::string GraphWindow::partChanged(VkPrefItem *item, u32 index) {
    return applyItems(PartDialog::table, item, index);
}
