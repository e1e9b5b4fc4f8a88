/*
 * Describes an object record as a table of rows and leaves building, filling and applying to the
 * shared node dialog code. createDialog hands the table and the record index to createTableDialog,
 * which makes the items and shows the record's words in them. On Apply the same rows rebuild those
 * words, and traceItem prints what a stored group gave. Rows may share a word: the switch and the
 * mode each add their own bits of obj_render_pri.
 */
#include "editor/dialogs/obj_dialog.h"

#include <cstdio>

namespace {

using namespace rows;

constexpr const char *typeEntries[] = {"NULL", "3D", "BILLBOARD"};
// An untouched switch byte other than 0 or 1 is kept: 0x05500000 shows "Ovi" and stores 0x05
// again, while picking "Ovi" writes 0x01.
constexpr const char *switchEntries[] = {"TAVO ->", "Ovi"};
// Entry i goes with modeCodes[i], so both arrays change together: XLU_SURF is entry 4 and stores
// 0x500000.
constexpr const char *modeEntries[] = {"OPA_SURF", "OPA_INTER", "OPA_DECAL", "TEX_EDGE",
                                       "XLU_SURF", "XLU_INTER", "XLU_DECAL"};
// Render-mode codes of obj_render_pri's bits 0 to 23, in the order of modeEntries.
constexpr u32 modeCodes[] = {0xD00000, 0xB00000, 0x900000, 0x700000, 0x500000, 0x300000, 0x100000};
constexpr const char *cycleEntries[] = {"1 cycle", "2 cycle"};

// The rows the trace tells apart.
constexpr char groupRow[] = "group", priRow[] = "pri", renderRow[] = "render_pri",
               renderTypesRow[] = "render_pri_g", billboardRow[] = "have_bd";
constexpr const char *ruleNames[] = {groupRow, priRow, renderRow, renderTypesRow, billboardRow};

// obj_render_pri: the switch in bits 24 to 31 (any value above 0xFFFFFF shows "Ovi"), the mode code
// below. Group and priority are stored only when their group changed, the rest on every Apply.
constexpr ItemRow items[] = {
    separator("sep1"),
    group("type_g", nullptr, true),
    toggle("state_active", "ACTIVE", nullptr, bits("obj_state", 0xFF, 1)),
    option("type", "type", typeEntries, optionOf("obj_type")),
    end(),
    separator("sep2"),
    group(groupRow, "", true, pairOf("obj_group", 0, true), Store::onChange),
    toggle("group_none", "group  NONE", nullptr),
    text("groupid", "group ID# (Hex)", 10),
    end(),
    separator("sep3"),
    group(priRow, "", true, pairOf("obj_pri", 0, true), Store::onChange),
    toggle("pri_none", "priority  NONE", nullptr),
    text("priority", "set: (Hex)", 10),
    end(),
    separator("sep4"),
    group(renderRow, "", true),
    option("render_pri_sw", "render_priority", switchEntries,
           optionOf("obj_render_pri", nullptr, 0xFF000000, 24, 1)),
    option("render_pri_opt", "", modeEntries, optionOf("obj_render_pri", modeCodes, 0xFFFFFF)),
    end(),
    group(renderTypesRow, "", false),
    text("render_type0", "render_type0", 1, textOf("obj_render_type0")),
    text("render_type1", "render_type1", 1, textOf("obj_render_type1")),
    option("render_cycle_type", "render_cycle_type", cycleEntries, optionOf("obj_render_cycle_type")),
    end(),
    separator("sep5"),
    radio(billboardRow, "Have Link_Billboard", true),
    toggle("bd_yes", nullptr, "YES", bits("have_link_billboard", ~0u, 1)),
    toggle("bd_no", nullptr, "NO", bits("have_link_billboard", 0, 0)),
    end(),
};

// Runs as applyItems passes each top-level item, before the record is written. `value` is the new
// word of the item's first bound field, so the render group prints switch and mode joined: "Ovi"
// with XLU_SURF gives 1500000.
void traceItem(VkPrefItem *top, bool stored, u32 value) {
    const char *name = top->name();
    auto *group = dynamic_cast<VkPrefGroup *>(top);
    if (!stored || !group)
        return;
    auto is = [&](const char *row) { return ObjDialog::table.is(name, row); };
    // Item 1 is the pair's text, whose name is printed; the word comes out in decimal, so 0x10
    // reads 16.
    if (is(groupRow) || is(priRow))
        std::printf("\t%s:\n\t%d\n", group->item(1)->name(), static_cast<int>(value));
    else if (is(renderRow))
        std::printf("\tobj_render_pri = %x\n", value);
    else if (is(renderTypesRow) || is(billboardRow))
        std::printf("\t%s:\n", group->item(0)->name());
}

} // namespace

const DialogTable ObjDialog::table = {
    .component = "objDialog",
    .kind = TavoKindId::obj,
    .nameColumns = 32,
    .items = items,
    .changedLine = "Obj is changed.\n",
    .nameTraceLabel = "obj name = ",
    .traceNodeIndex = true,
    .trace = {nullptr, traceItem, nullptr},
    .names = {NameMatch::contains, NameMatch::whole, ruleNames},
};
// Must follow the table, whose rows are read here during static initialisation; the lines are
// cached by table address, so createDialog gets the same ones.
const char *const *ObjDialog::_defaultResources = defaultResourcesOf(ObjDialog::table);

ObjDialog::ObjDialog(const char *name, u32 index) : TavoNodeDialog(name, index) {
    std::printf("index of this Node = %d\n", static_cast<int>(index));
}

ObjDialog::~ObjDialog() = default;

// The base version is called by its qualified name, since a virtual call would come back here
// without end.
void ObjDialog::createDialog(Widget parent) {
    createTableDialog(*this, parent, table, node_index, [&] { VkPrefDialog::createDialog(parent); });
}
