// Which dialog a node opens and which handler its Apply reaches: one row per kind of dialog. A new
// kind of dialog adds its row here.
#pragma once

#include "editor/dialogs/dialog_table.h"
#include "tavo/records.h"

#include <span>
#include <string>

class GraphWindow;
class VkPrefDialog;
class VkPrefItem;

// Apply picks a dialog's kind, and the converter options dialog, by a name that contains the
// kind's component name.
constexpr NameMatch dialogNameMatch = NameMatch::contains;

struct NodeDialogKind {
    const DialogTable *table; // the kind's items; its component name is the key Apply dispatches on
    u32 tag;               // node kind tag of the nodes that open it; 0: chosen by `label`
    const char *label;     // label of the nodes that open it when their tag is 0 ("LOD")
    VkPrefDialog *(*create)(u32 index);
    // The Apply handler: GraphWindow's xxxChanged. Returns why it stored nothing, or "".
    std::string (*apply)(GraphWindow &window, VkPrefItem *items, u32 index);
};

// In the order Apply tests dialog names.
std::span<const NodeDialogKind> nodeDialogKinds();
// The kind of dialog a node of `tag` and `label` opens; null when it opens none.
const NodeDialogKind *dialogKindOfNode(u32 tag, const char *label);
// The kind of dialog whose component name `name` contains; null when none.
const NodeDialogKind *dialogKindOfName(const char *name);
