/*
 * Connects a graph node to the dialog that edits it, and that dialog to the handler of its Apply.
 * One constant table serves both: dialogKindOfNode searches it by tag or label to find what a node
 * opens, and dialogKindOfName searches it by component name when only the dialog's name is known.
 * The first matching row wins.
 */
#include "editor/dialogs/dialog_kinds.h"

#include "editor/GraphWindow.h"
#include "editor/dialogs/anim_dialog.h"
#include "editor/dialogs/cam_dialog.h"
#include "editor/dialogs/env_dialog.h"
#include "editor/dialogs/light_dialog.h"
#include "editor/dialogs/lod_dialog.h"
#include "editor/dialogs/mat_dialog.h"
#include "editor/dialogs/obj_dialog.h"
#include "editor/dialogs/part_dialog.h"
#include "editor/dialogs/scene_dialog.h"
#include "editor/dialogs/shape_dialog.h"
#include "editor/dialogs/tex_dialog.h"

#include <cstring>

namespace {

// Names the dialog after its table's component, which is how dialogKindOfName finds the kind
// again. SceneDialog takes no index, so its row has a lambda of its own instead.
template <class Dialog> VkPrefDialog *makeDialog(u32 index) {
    return new Dialog(Dialog::table.component, index);
}

// Names are matched by what they contain, so if one component name contained another, the longer
// one would have to come first.
constexpr NodeDialogKind kinds[] = {
    {&SceneDialog::table, SCENE_HEADER_TAG, nullptr,
     [](u32) -> VkPrefDialog * { return new SceneDialog(SceneDialog::table.component); },
     [](GraphWindow &w, VkPrefItem *items, u32) { return w.sceneChanged(items); }},
    {&ShapeDialog::table, SHAPE_TAG, nullptr, makeDialog<ShapeDialog>,
     [](GraphWindow &w, VkPrefItem *items, u32 index) { return w.shapeChanged(items, index); }},
    {&TexDialog::table, TEX_TAG, nullptr, makeDialog<TexDialog>,
     [](GraphWindow &w, VkPrefItem *items, u32 index) { return w.texChanged(items, index); }},
    {&ObjDialog::table, OBJ_TAG, nullptr, makeDialog<ObjDialog>,
     [](GraphWindow &w, VkPrefItem *items, u32 index) { return w.objChanged(items, index); }},
    {&MatDialog::table, MAT_TAG, nullptr, makeDialog<MatDialog>,
     [](GraphWindow &w, VkPrefItem *items, u32 index) { return w.matChanged(items, index); }},
    {&CamDialog::table, CAM_TAG, nullptr, makeDialog<CamDialog>,
     [](GraphWindow &w, VkPrefItem *items, u32 index) { return w.camChanged(items, index); }},
    {&EnvDialog::table, ENV_TAG, nullptr, makeDialog<EnvDialog>,
     [](GraphWindow &w, VkPrefItem *items, u32 index) { return w.envChanged(items, index); }},
    {&LightDialog::table, LIGHT_TAG, nullptr, makeDialog<LightDialog>,
     [](GraphWindow &w, VkPrefItem *items, u32 index) { return w.lightChanged(items, index); }},
    {&PartDialog::table, PART_TAG, nullptr, makeDialog<PartDialog>,
     [](GraphWindow &w, VkPrefItem *items, u32 index) { return w.partChanged(items, index); }},
    {&AnimDialog::table, ANIM_GROUP_TAG, nullptr, makeDialog<AnimDialog>,
     [](GraphWindow &w, VkPrefItem *items, u32 index) { return w.animChanged(items, index); }},
    {&LodDialog::table, 0, "LOD", makeDialog<LodDialog>,
     [](GraphWindow &w, VkPrefItem *items, u32 index) { return w.lodChanged(items, index); }},
};

} // namespace

// The span refers to the static table, so it stays valid as long as the program runs.
std::span<const NodeDialogKind> nodeDialogKinds() {
    return kinds;
}

const NodeDialogKind *dialogKindOfNode(u32 tag, const char *label) {
    // A row with a tag compares only the tag and ignores the label. The row with tag 0 needs a
    // node whose tag is also 0 and whose label is exactly "LOD"; a null label does not match it.
    for (const NodeDialogKind &k : kinds)
        if (k.tag != 0 ? k.tag == tag : tag == 0 && label && std::strcmp(label, k.label) == 0)
            return &k;
    return nullptr;
}

// A longer name still finds its kind: "camDialog2" contains "camDialog" and gives the camera row.
const NodeDialogKind *dialogKindOfName(const char *name) {
    for (const NodeDialogKind &k : kinds)
        if (nameMatches(dialogNameMatch, name, k.table->component))
            return &k;
    return nullptr;
}
