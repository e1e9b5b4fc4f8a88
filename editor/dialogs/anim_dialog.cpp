/*
 * Describes the animation group dialog as a table and adds what the table leaves open, the type
 * and frame rate texts. createDialog builds the items from the table, then reads the record and
 * fills in the two labels. animChanged passes the same table to applyItems, so showing and storing
 * follow the same rows.
 */
#include "editor/dialogs/anim_dialog.h"

#include "editor/GraphWindow.h"
#include "editor/dialogs/item_trace.h"

#include <cstdio>
#include <string>

namespace {

using namespace rows;

// The two labels whose texts are set once the dialog is built.
constexpr char typeRow[] = "anim_type", rateRow[] = "frame_rate";
// createDialog finds both labels by these names; as the table's rules they must each be a row of
// it.
constexpr const char *ruleNames[] = {typeRow, rateRow};

// anim_loop: how many times the animation plays, 0 for endless, which is the toggle on and an
// empty count. Stored on every Apply; the type and frame rate are only shown.
constexpr ItemRow items[] = {
    separator("sep1"),
    label(typeRow, nullptr, nullptr),
    label(rateRow, nullptr, nullptr),
    separator("sep2"),
    group("anim_loop", "number of loop times of animation", true, pairOf("anim_loop", 0, true)),
    toggle("inf", "Endless", nullptr),
    text("loop_num", "loop number", 4),
    end(),
};

// A code without a case, such as 1, gives an empty text, so the label ends after "animation type =
// ".
const char *typeText(u32 type) {
    switch (type) {
    case 0: return "STATIC";
    case 2: return "FULL FRAME";
    case 3: return "KEY FRAME";
    case 4: return "BILLBOARD OBJECT";
    }
    return "";
}

} // namespace

const DialogTable AnimDialog::table = {
    .component = "animDialog",
    .kind = TavoKindId::anim,
    .nameColumns = 32,
    .items = items,
    .changedLine = "Anim is changed.\n",
    .nameTraceLabel = "anim name = ",
    .traceNodeIndex = true,
    .trace = {traceListBegin, traceListItem, nullptr},
    .names = {NameMatch::whole, NameMatch::whole, ruleNames},
};
// Stays below table, which it is made from: statics of one file are initialised in the order of
// their definitions.
const char *const *AnimDialog::_defaultResources = defaultResourcesOf(AnimDialog::table);

AnimDialog::AnimDialog(const char *name, u32 index) : TavoNodeDialog(name, index) {}

AnimDialog::~AnimDialog() = default;

void AnimDialog::createDialog(Widget parent) {
    // The items have to exist before findItem can reach the two labels, so the dialog is built
    // first.
    createTableDialog(*this, parent, table, node_index, [&] { VkPrefDialog::createDialog(parent); });
    std::string reason;
    RecordWords rec = find_record(kind_of(table.kind), node_index, reason);
    // Without a record the dialog stays as built and the two labels get no text here.
    if (!rec.words)
        return;
    const AnimGroupHeader &h = *reinterpret_cast<const AnimGroupHeader *>(rec.words);
    if (h.anim_name_index != 0xFFFFFFFF)
        std::printf("animg[node_index].h.anim_name_index = %d\n", static_cast<int>(h.anim_name_index));
    std::string type = std::string("animation type = ") + typeText(h.anim_type);
    std::string rate = "frame rate = " + std::to_string(static_cast<int>(h.frame_rate));
    item()->findItem(typeRow)->setBaseText(type.c_str());
    item()->findItem(rateRow)->setBaseText(rate.c_str());
}

std::string GraphWindow::animChanged(VkPrefItem *item, u32 index) {
    return applyItems(AnimDialog::table, item, index);
}
