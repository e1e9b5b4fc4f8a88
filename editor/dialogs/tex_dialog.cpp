/*
 * Describes a texture record's dialog as data and adds the one rule the toggles can't express,
 * that format and depth must fit together. The item table ties the toggles to tex_type and the two
 * wrap words, and the DialogTable bundles it with the trace functions and the depth correction.
 * The shared table code builds the dialog from that and applies it. GraphWindow::texChanged passes
 * the same table to applyItems, then has the node's picture remade if the item had changed and
 * nothing was refused.
 */
#include "editor/dialogs/tex_dialog.h"

#include "editor/GraphWindow.h"

#include <cstdio>

namespace {

using namespace rows;

// tex_type: the format code in bits 0 to 2 (codes 6 and 7 show no format), the depth in bits 8 to
// 10 (the lowest depth bit set wins). Both, and the wraps, are stored on every Apply.
constexpr u32 formatMask = 0x7;

constexpr ItemRow items[] = {
    separator("sep1"),
    radio("form", "Form", true),
    toggle("form_i", nullptr, "I", codeOf("tex_type", formatMask, 0)),
    toggle("form_ia", nullptr, "IA", codeOf("tex_type", formatMask, 1)),
    toggle("form_ci", nullptr, "CI", codeOf("tex_type", formatMask, 2)),
    toggle("form_yuv", nullptr, "YUV", codeOf("tex_type", formatMask, 3)),
    toggle("form_rgb", nullptr, "RGB", codeOf("tex_type", formatMask, 4)),
    toggle("form_rgba", nullptr, "RGBA", codeOf("tex_type", formatMask, 5)),
    end(),
    separator("sep2"),
    radio("depth", "Depth", true),
    toggle("depth_4", nullptr, "4bit", bits("tex_type", 0, 0)),
    toggle("depth_8", nullptr, "8bit", bits("tex_type", 0x100, 0x100)),
    toggle("depth_16", nullptr, "16bit", bits("tex_type", 0x200, 0x200)),
    toggle("depth_32", nullptr, "32bit", bits("tex_type", 0x400, 0x400)),
    end(),
    separator("sep3"),
    radio("tex_wrap_s", "Wrap_S", true),
    toggle("wrap_s", nullptr, "WRAP", bits("tex_wrap_s", 0, 0)),
    toggle("clamp_s", nullptr, "CLAMP", bits("tex_wrap_s", 0x1, 0x1)),
    toggle("mirror_s", nullptr, "MIRROR", bits("tex_wrap_s", 0x2, 0x2)),
    end(),
    separator("sep4"),
    radio("tex_wrap_t", "Wrap_T", true),
    toggle("wrap_t", nullptr, "WRAP", bits("tex_wrap_t", 0, 0)),
    toggle("clamp_t", nullptr, "CLAMP", bits("tex_wrap_t", 0x1, 0x1)),
    toggle("mirror_t", nullptr, "MIRROR", bits("tex_wrap_t", 0x2, 0x2)),
    end(),
};

// The lookup's result is dereferenced directly, so the name has to be a field that the tex kind
// defines.
const TavoField &texField(const char *name) {
    return *kind_of(TavoKindId::tex).field(name);
}

// The depth the console can use with the format: intensity and colour-index textures go up to 8
// bits, intensity-alpha to 16, YUV is always 16, and RGB(A) needs at least 16.
u32 correctedDepth(u32 format, u32 depth) {
    switch (format) {
    case 0:
    case 2:
        return depth == 0x200 || depth == 0x400 ? 0x100 : depth;
    case 1:
        return depth == 0x400 ? 0x200 : depth;
    case 3:
        return 0x200;
    case 4:
    case 5:
        return depth == 0 || depth == 0x100 ? 0x200 : depth;
    default:
        // Codes 6 and 7 have no toggle and no depth rule, so their depth stays as it is.
        return depth;
    }
}

void correctDepth(VkPrefItem *, const RecordWords &, const RecordWords &rec) {
    // This is a reference into the record's own words, so the assignment below changes the record
    // in place.
    u32 &type = rec.at(texField("tex_type"));
    // Only the format and depth bits survive; every bit outside 0x707 is cleared. For example
    // 0x104 (RGB, 8bit) has format 4 and depth 0x100, which becomes 0x200, giving 0x204.
    type = (type & formatMask) | correctedDepth(type & formatMask, type & 0x700);
}

void traceEnd(const RecordWords &rec) {
    std::printf("tex_type = %x\n", rec.at(texField("tex_type")));
    std::printf("wrap_s = %x\n", rec.at(texField("tex_wrap_s")));
    std::printf("wrap_t = %x\n", rec.at(texField("tex_wrap_t")));
}

} // namespace

const DialogTable TexDialog::table = {
    .component = "texDialog",
    .kind = TavoKindId::tex,
    .nameColumns = 32,
    .items = items,
    .changedLine = "Tex is changed.\n",
    .nameTraceLabel = "tex name = ",
    .trace = {traceListSize, traceItemToggles, traceEnd},
    .adjust = correctDepth,
    .names = {NameMatch::contains, NameMatch::contains},
};
// Defined after the table because it is derived from it, and definitions in one source file are
// initialised in order.
const char *const *TexDialog::_defaultResources = defaultResourcesOf(TexDialog::table);

TexDialog::TexDialog(const char *name, u32 index) : TavoNodeDialog(name, index) {
    std::printf("%s index of this Node = %d\n", name, static_cast<int>(index));
}

TexDialog::~TexDialog() = default;

void TexDialog::createDialog(Widget parent) {
    createTableDialog(*this, parent, table, node_index, [&] { VkPrefDialog::createDialog(parent); });
}

std::string GraphWindow::texChanged(VkPrefItem *item, u32 index) {
    std::printf("Call texChanged.\n");
    // Taken before applyItems runs, so it tells the item's state as it came in. A null item counts
    // as unchanged: it still goes to applyItems, but no picture is remade.
    bool changed = item && item->changed();
    std::string refusal = applyItems(TexDialog::table, item, index);
    // The node's picture is decoded with the record's format and depth.
    if (changed && refusal.empty())
        remakeTexturePicture(index);
    return refusal;
}
