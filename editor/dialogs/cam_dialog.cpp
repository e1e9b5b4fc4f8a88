/*
 * Describes the camera dialog wholly by a table. Its rows name the record's fields and how each is
 * shown; createDialog has the items built from them, and camChanged passes the same table to
 * applyItems to store them. The code here does not touch the record itself.
 */
#include "editor/dialogs/cam_dialog.h"

#include "editor/GraphWindow.h"
#include "editor/dialogs/item_trace.h"

#include <cstdio>

namespace {

using namespace rows;

// The type is stored on every Apply; each group of values only when something in it changed, so
// the floats of an untouched group keep their bits.
constexpr ItemRow items[] = {
    separator("sep1"),
    radio("type", "CAMERA TYPE", true),
    toggle("persp", nullptr, "perspective", bits("cam_type", 0, 0)),
    toggle("ortho", nullptr, "ortho", bits("cam_type", ~0u, 1)),
    end(),
    separator("sep2"),
    group("clip", "clipping plane", false, {}, Store::onChange),
    text("near", "near", 5, textOf("cam_near_clip")),
    text("far", "far", 5, textOf("cam_far_clip")),
    text("right", "right", 5, textOf("cam_right_clip")),
    text("left", "left", 5, textOf("cam_left_clip")),
    text("top", "top", 5, textOf("cam_top_clip")),
    text("bottom", "bottom", 5, textOf("cam_bottom_clip")),
    end(),
    separator("sep"),
    group("values", "", false, {}, Store::onChange),
    text("fovy", "fovy", 5, textOf("cam_fovy")),
    text("aspect", "aspect", 5, textOf("cam_aspect")),
    text("scale", "scale", 5, textOf("cam_scale")),
    end(),
    separator("sep"),
    // Object indices in decimal: "none" (0xFFFFFFFF) shows and is typed as -1.
    group("objects", "Camera Control Objects", false, {}, Store::onChange),
    text("lookat", "lookat", 5, textOf("cam_lookat_obj")),
    text("eye", "eye", 5, textOf("cam_eye_obj")),
    text("up", "up", 5, textOf("cam_up_obj")),
    end(),
};

} // namespace

// There is no shows, stores or adjust rule: the same rows are made for every camera, and the Store
// value of a top-level row alone decides when its fields are stored.
const DialogTable CamDialog::table = {
    .component = "camDialog",
    .kind = TavoKindId::cam,
    .nameColumns = 32,
    .items = items,
    .changedLine = "Cam is changed.\n",
    .nameTraceLabel = "cam name = ",
    .traceNodeIndex = true,
    .trace = {traceListBegin, traceListItem, nullptr},
    .names = {NameMatch::whole, NameMatch::whole},
};
const char *const *CamDialog::_defaultResources = defaultResourcesOf(CamDialog::table);

CamDialog::CamDialog(const char *name, u32 index) : TavoNodeDialog(name, index) {}

CamDialog::~CamDialog() = default;

// The base class call is handed over as a lambda, so createTableDialog decides at which point it
// runs.
void CamDialog::createDialog(Widget parent) {
    createTableDialog(*this, parent, table, node_index, [&] { VkPrefDialog::createDialog(parent); });
}

// The type radio stores 0 in cam_type for persp and 1 for ortho. The returned text tells why
// nothing was stored and is empty otherwise.
std::string GraphWindow::camChanged(VkPrefItem *item, u32 index) {
    return applyItems(CamDialog::table, item, index);
}
