#include "editor/dialogs/anim_dialog.h"

#include "editor/GraphWindow.h"
#include "editor/dialogs/item_trace.h"

#include <cstdio>
#include <string>

namespace {

using namespace rows;

// anim_loop: how many times the animation plays, 0 for endless, which is the toggle on and an
// empty count. Stored on every Apply; the type and frame rate are only shown.
constexpr ItemRow items[] = {
    separator("sep1"),
    label("anim_type", nullptr, nullptr),
    label("frame_rate", nullptr, nullptr),
    separator("sep2"),
    group("anim_loop", "number of loop times of animation", true, pairOf("anim_loop", 0, true)),
    toggle("inf", "Endless", nullptr),
    text("loop_num", "loop number", 4),
    end(),
};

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
    "animDialog", TavoKindId::anim, 32, items, "Anim is changed.\n", "anim name = ", true,
    {traceListBegin, traceListItem, nullptr},
};
const char *const *AnimDialog::_defaultResources = defaultResourcesOf(AnimDialog::table);

AnimDialog::AnimDialog(const char *name, u32 index) : TavoNodeDialog(name, index) {}

AnimDialog::~AnimDialog() = default;

void AnimDialog::createDialog(Widget parent) {
    createTableDialog(*this, parent, table, node_index, [&] { VkPrefDialog::createDialog(parent); });
    std::string reason;
    RecordWords rec = find_record(kind_of(table.kind), node_index, reason);
    if (!rec.words)
        return;
    const AnimGroupHeader &h = *reinterpret_cast<const AnimGroupHeader *>(rec.words);
    if (h.anim_name_index != 0xFFFFFFFF)
        std::printf("animg[node_index].h.anim_name_index = %d\n", static_cast<int>(h.anim_name_index));
    std::string type = std::string("animation type = ") + typeText(h.anim_type);
    std::string rate = "frame rate = " + std::to_string(static_cast<int>(h.frame_rate));
    item()->findItem("anim_type")->setBaseText(type.c_str());
    item()->findItem("frame_rate")->setBaseText(rate.c_str());
}

std::string GraphWindow::animChanged(VkPrefItem *item, u32 index) {
    return applyItems(AnimDialog::table, item, index);
}
