#include "editor/dialogs/tex_dialog.h"

#include "editor/GraphWindow.h"

#include <cstdio>

namespace {

using B = Binding;

// tex_type: the format code in bits 0 to 2 (codes 6 and 7 show no format), the depth in bits 8 to
// 10 (the lowest depth bit set wins). Both, and the wraps, are stored on every Apply.
constexpr u32 formatMask = 0x7;

constexpr ItemSpec toggleRow(const char *name, const char *text, Binding bind) {
    return {ItemKind::toggle, name, nullptr, text, 0, false, false, nullptr, bind};
}

constexpr ItemSpec rows[] = {
    {ItemKind::separator, "sep1"},
    {ItemKind::radio, "form", "Form", nullptr, 0, true},
    toggleRow("form_i", "I", {B::code, "tex_type", 0, 0, nullptr, formatMask}),
    toggleRow("form_ia", "IA", {B::code, "tex_type", 0, 1, nullptr, formatMask}),
    toggleRow("form_ci", "CI", {B::code, "tex_type", 0, 2, nullptr, formatMask}),
    toggleRow("form_yuv", "YUV", {B::code, "tex_type", 0, 3, nullptr, formatMask}),
    toggleRow("form_rgb", "RGB", {B::code, "tex_type", 0, 4, nullptr, formatMask}),
    toggleRow("form_rgba", "RGBA", {B::code, "tex_type", 0, 5, nullptr, formatMask}),
    {ItemKind::end, ""},
    {ItemKind::separator, "sep2"},
    {ItemKind::radio, "depth", "Depth", nullptr, 0, true},
    toggleRow("depth_4", "4bit", {B::bits, "tex_type", 0, 0}),
    toggleRow("depth_8", "8bit", {B::bits, "tex_type", 0x100, 0x100}),
    toggleRow("depth_16", "16bit", {B::bits, "tex_type", 0x200, 0x200}),
    toggleRow("depth_32", "32bit", {B::bits, "tex_type", 0x400, 0x400}),
    {ItemKind::end, ""},
    {ItemKind::separator, "sep3"},
    {ItemKind::radio, "tex_wrap_s", "Wrap_S", nullptr, 0, true},
    toggleRow("wrap_s", "WRAP", {B::bits, "tex_wrap_s", 0, 0}),
    toggleRow("clamp_s", "CLAMP", {B::bits, "tex_wrap_s", 0x1, 0x1}),
    toggleRow("mirror_s", "MIRROR", {B::bits, "tex_wrap_s", 0x2, 0x2}),
    {ItemKind::end, ""},
    {ItemKind::separator, "sep4"},
    {ItemKind::radio, "tex_wrap_t", "Wrap_T", nullptr, 0, true},
    toggleRow("wrap_t", "WRAP", {B::bits, "tex_wrap_t", 0, 0}),
    toggleRow("clamp_t", "CLAMP", {B::bits, "tex_wrap_t", 0x1, 0x1}),
    toggleRow("mirror_t", "MIRROR", {B::bits, "tex_wrap_t", 0x2, 0x2}),
    {ItemKind::end, ""},
};

const TavoField &texField(const char *name) {
    return *kind_of(TavoKindId::tex).field(name);
}

// The depth the console can use with the format: intensity and colour-index textures go up to 8
// bits, intensity-alpha to 16, YUV is always 16, and RGB(A) needs at least 16.
u32 correctedDepth(u32 format, u32 depth) {
    switch (format) {
    case 0:
    case 2: return depth == 0x200 || depth == 0x400 ? 0x100 : depth;
    case 1: return depth == 0x400 ? 0x200 : depth;
    case 3: return 0x200;
    case 4:
    case 5: return depth == 0 || depth == 0x100 ? 0x200 : depth;
    default: return depth;
    }
}

void correctDepth(VkPrefItem *, const RecordWords &, const RecordWords &rec) {
    u32 &type = rec.at(texField("tex_type"));
    type = (type & formatMask) | correctedDepth(type & formatMask, type & 0x700);
}

void traceEnd(const RecordWords &rec) {
    std::printf("tex_type = %x\n", rec.at(texField("tex_type")));
    std::printf("wrap_s = %x\n", rec.at(texField("tex_wrap_s")));
    std::printf("wrap_t = %x\n", rec.at(texField("tex_wrap_t")));
}

} // namespace

const DialogSpec TexDialog::spec = {
    "texDialog", TavoKindId::tex, 32, rows, "Tex is changed.\n", "tex name = ", false,
    {traceListSize, traceItemToggles, traceEnd}, nullptr, nullptr, correctDepth,
};
const char *const *TexDialog::_defaultResources = defaultResourcesOf(TexDialog::spec);

TexDialog::TexDialog(const char *name, u32 index) : TavoNodeDialog(name, index) {
    std::printf("%s index of this Node = %d\n", name, static_cast<int>(index));
}

TexDialog::~TexDialog() = default;

void TexDialog::createDialog(Widget parent) {
    createTableDialog(*this, parent, spec, node_index, [&] { VkPrefDialog::createDialog(parent); });
}

std::string GraphWindow::texChanged(VkPrefItem *item, u32 index) {
    std::printf("Call texChanged.\n");
    return applyItems(TexDialog::spec, item, index);
}
