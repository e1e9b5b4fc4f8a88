#include "editor/dialogs/obj_dialog.h"

#include <cstdio>
#include <cstring>

namespace {

using B = Binding;

constexpr const char *typeEntries[] = {"NULL", "3D", "BILLBOARD"};
constexpr const char *switchEntries[] = {"TAVO ->", "Ovi"};
constexpr const char *modeEntries[] = {"OPA_SURF", "OPA_INTER", "OPA_DECAL", "TEX_EDGE",
                                       "XLU_SURF", "XLU_INTER", "XLU_DECAL"};
// Render-mode codes of obj_render_pri's bits 0 to 23, in the order of modeEntries.
constexpr u32 modeCodes[] = {0xD00000, 0xB00000, 0x900000, 0x700000, 0x500000, 0x300000, 0x100000};
constexpr const char *cycleEntries[] = {"1 cycle", "2 cycle"};

// obj_render_pri: the switch in bits 24 to 31 (any value above 0xFFFFFF shows "Ovi"), the mode code
// below. Group and priority are stored only when their group changed, the rest on every Apply.
constexpr ItemSpec rows[] = {
    {ItemKind::separator, "sep1"},
    {ItemKind::group, "type_g", nullptr, nullptr, 0, true, true},
    {ItemKind::toggle, "state_active", "ACTIVE", nullptr, 0, false, false, nullptr, {B::bits, "obj_state", 0xFF, 1}},
    {ItemKind::option, "type", "type", nullptr, 3, false, false, typeEntries, {B::option, "obj_type"}},
    {ItemKind::end, ""},
    {ItemKind::separator, "sep2"},
    {ItemKind::group, "group", "", nullptr, 0, true, false, nullptr, {B::pair, "obj_group", 0, 0, nullptr, ~0u, 0, 0, 0},
     Store::onChange},
    {ItemKind::toggle, "group_none", "group  NONE"},
    {ItemKind::text, "groupid", "group ID# (Hex)", nullptr, 10},
    {ItemKind::end, ""},
    {ItemKind::separator, "sep3"},
    {ItemKind::group, "pri", "", nullptr, 0, true, false, nullptr, {B::pair, "obj_pri", 0, 0, nullptr, ~0u, 0, 0, 0},
     Store::onChange},
    {ItemKind::toggle, "pri_none", "priority  NONE"},
    {ItemKind::text, "priority", "set: (Hex)", nullptr, 10},
    {ItemKind::end, ""},
    {ItemKind::separator, "sep4"},
    {ItemKind::group, "render_pri", "", nullptr, 0, true},
    {ItemKind::option, "render_pri_sw", "render_priority", nullptr, 2, false, false, switchEntries,
     {B::option, "obj_render_pri", 0, 0, nullptr, 0xFF000000, 24, 1}},
    {ItemKind::option, "render_pri_opt", "", nullptr, 7, false, false, modeEntries,
     {B::option, "obj_render_pri", 0, 0, modeCodes, 0xFFFFFF, 0, 0}},
    {ItemKind::end, ""},
    {ItemKind::group, "render_pri_g", "", nullptr, 0, false},
    {ItemKind::text, "render_type0", "render_type0", nullptr, 1, false, false, nullptr, {B::text, "obj_render_type0"}},
    {ItemKind::text, "render_type1", "render_type1", nullptr, 1, false, false, nullptr, {B::text, "obj_render_type1"}},
    {ItemKind::option, "render_cycle_type", "render_cycle_type", nullptr, 2, false, false, cycleEntries,
     {B::option, "obj_render_cycle_type"}},
    {ItemKind::end, ""},
    {ItemKind::separator, "sep5"},
    {ItemKind::radio, "have_bd", "Have Link_Billboard", nullptr, 0, true},
    {ItemKind::toggle, "bd_yes", nullptr, "YES", 0, false, false, nullptr, {B::bits, "have_link_billboard", ~0u, 1}},
    {ItemKind::toggle, "bd_no", nullptr, "NO", 0, false, false, nullptr, {B::bits, "have_link_billboard", 0, 0}},
    {ItemKind::end, ""},
};

void traceItem(VkPrefItem *top, bool stored, u32 value) {
    const char *name = top->name();
    auto *group = dynamic_cast<VkPrefGroup *>(top);
    if (!stored || !group)
        return;
    if (std::strcmp(name, "group") == 0 || std::strcmp(name, "pri") == 0)
        std::printf("\t%s:\n\t%d\n", group->item(1)->name(), static_cast<int>(value));
    else if (std::strcmp(name, "render_pri") == 0)
        std::printf("\tobj_render_pri = %x\n", value);
    else if (std::strcmp(name, "render_pri_g") == 0 || std::strcmp(name, "have_bd") == 0)
        std::printf("\t%s:\n", group->item(0)->name());
}

} // namespace

const DialogSpec ObjDialog::spec = {
    "objDialog", TavoKindId::obj, 32, rows, "Obj is changed.\n", "obj name = ", true, {nullptr, traceItem, nullptr},
};
const char *const *ObjDialog::_defaultResources = defaultResourcesOf(ObjDialog::spec);

ObjDialog::ObjDialog(const char *name, u32 index) : TavoNodeDialog(name, index) {
    std::printf("index of this Node = %d\n", static_cast<int>(index));
}

ObjDialog::~ObjDialog() = default;

void ObjDialog::createDialog(Widget parent) {
    createTableDialog(*this, parent, spec, node_index, [&] { VkPrefDialog::createDialog(parent); });
}
