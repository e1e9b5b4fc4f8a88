#include "editor/dialogs/env_dialog.h"

#include "editor/GraphWindow.h"
#include "editor/dialogs/item_trace.h"

#include <algorithm>
#include <iterator>

namespace {

using namespace rows;

// A toggle and its value: the toggle off is "not used" (0xFFFFFFFF) and shows an empty text.
constexpr Binding unlessOff(const char *field) {
    return pairOf(field, 0xFFFFFFFF, false);
}

// Every group is stored on every Apply; the fog's colour and distances only while fog is on
// (EnvDialog::apply).
// The texts of the fog's distances, clamped when typed in.
constexpr char nearRow[] = "fog_near", farRow[] = "fog_far";
constexpr const char *ruleNames[] = {nearRow, farRow};

constexpr ItemRow items[] = {
    separator("sep1"),
    group("fog", "fog", false),
    toggle("usefog", "USE FOG", nullptr, bits("fog", ~0u, 1)),
    text("fog_color", "fog color : RRGGBBAA(Hex)", 5, textOf("fog_color")),
    text(nearRow, "for near (0 - 1000)", 5, textOf("fog_near")),
    text(farRow, "fog far (0 - 1000)", 5, textOf("fog_far")),
    end(),
    separator("sep2"),
    group("fill_color", "Fill frame buffer with color", true, unlessOff("fill_color")),
    toggle("do_fill_color", "Fill Frame", nullptr),
    text("fill_color_rgb", "RRGGBB(Hex)", 10),
    end(),
    separator("sep"),
    group("fill_depth", "Fill Z-buffer with color", true, unlessOff("fill_depth")),
    toggle("do_fill_depth", "Fill Z-Buffer", nullptr),
    text("fill_depth_rgb", "RRGGBB(Hex)", 10),
    end(),
    separator("sep"),
    group("bg_sprite_img", "BG color", true, unlessOff("bg_sprite_img")),
    toggle("bg_color_tex", "USE Texture", nullptr),
    text("bg_color_index", "ID# in TexList", 5),
    end(),
    separator("sep"),
    group("bg_depth_img", "BG depth", true, unlessOff("bg_sprite_depth")),
    toggle("bg_depth_tex", "USE Texture", nullptr),
    text("bg_depth_index", "ID# in TexList", 5),
    end(),
};

constexpr u32 fogDistanceMax = 1000;

} // namespace

const DialogTable EnvDialog::table = {
    .component = "envDialog",
    .kind = TavoKindId::env,
    .nameColumns = 32,
    .items = items,
    .changedLine = "Env is changed.\n",
    .nameTraceLabel = "env name = ",
    .traceNodeIndex = true,
    .trace = {traceListBegin, traceListItem, nullptr},
    .names = {NameMatch::whole, NameMatch::whole, ruleNames},
};
const char *const *EnvDialog::_defaultResources = defaultResourcesOf(EnvDialog::table);

EnvDialog::EnvDialog(const char *name, u32 index) : TavoNodeDialog(name, index) {}

EnvDialog::~EnvDialog() = default;

void EnvDialog::createDialog(Widget parent) {
    createTableDialog(*this, parent, table, node_index, [&] { VkPrefDialog::createDialog(parent); });
}

std::string EnvDialog::apply(VkPrefItem *list, u32 index) {
    const TavoKind &kind = kind_of(TavoKindId::env);
    const TavoField *fogOnly[] = {kind.field("fog_color"), kind.field("fog_near"), kind.field("fog_far")};
    std::string reason;
    RecordWords rec = find_record(kind, index, reason);
    u32 before[std::size(fogOnly)] = {};
    for (std::size_t i = 0; rec.words && i < std::size(fogOnly); ++i)
        before[i] = rec.at(*fogOnly[i]);
    bool changed = list && list->changed();
    std::string refusal = applyItems(table, list, index);
    if (!refusal.empty() || !changed || !rec.words)
        return refusal;
    if (rec.at(*kind.field("fog")) == 0) {
        // Fog off: its colour and distances are not read, whatever their texts hold.
        for (std::size_t i = 0; i < std::size(fogOnly); ++i)
            rec.at(*fogOnly[i]) = before[i];
    } else {
        // Distances typed beyond the range, negative ones among them as unsigned words, become the
        // far end; a distance the user did not change keeps the stored word.
        const char *texts[] = {nullptr, nearRow, farRow};
        for (std::size_t i = 1; i < std::size(fogOnly); ++i)
            if (VkPrefItem *text = list->findItem(texts[i]); text && text->changed())
                rec.at(*fogOnly[i]) = std::min(rec.at(*fogOnly[i]), fogDistanceMax);
    }
    return refusal;
}

std::string GraphWindow::envChanged(VkPrefItem *item, u32 index) {
    return EnvDialog::apply(item, index);
}
