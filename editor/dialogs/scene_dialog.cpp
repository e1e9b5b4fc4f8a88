#include "editor/dialogs/scene_dialog.h"

#include <cstdio>

namespace {

using B = Binding;

// scene_cfg: the video standard in bits 0x3 (0 NTSC, 1 PAL, 2 MPAL; PAL wins when both bits are
// set), then three flags. The word is rebuilt from the toggles on every Apply.
constexpr ItemSpec rows[] = {
    {ItemKind::separator, "sep1"},
    {ItemKind::radio, "video", "SCENE_CFG_VIDEO", nullptr, 0, true},
    {ItemKind::toggle, "ntsc", nullptr, "NTSC", 0, false, false, nullptr, {B::bits, "scene_cfg", 0, 0}},
    {ItemKind::toggle, "pal", nullptr, "PAL", 0, false, false, nullptr, {B::bits, "scene_cfg", 0x1, 0x1}},
    {ItemKind::toggle, "mpal", nullptr, "MPAL", 0, false, false, nullptr, {B::bits, "scene_cfg", 0x2, 0x2}},
    {ItemKind::end, ""},
    {ItemKind::separator, "sep2"},
    {ItemKind::toggle, "gamma", nullptr, "GAMMA", 0, false, false, nullptr, {B::bits, "scene_cfg", 0x4, 0x4}},
    {ItemKind::toggle, "dither", nullptr, "DITHER", 0, false, false, nullptr, {B::bits, "scene_cfg", 0x8, 0x8}},
    {ItemKind::toggle, "divot", nullptr, "DIVOT", 0, false, false, nullptr, {B::bits, "scene_cfg", 0x10, 0x10}},
};

void traceValue(VkPrefItem *item) {
    if (auto *toggle = dynamic_cast<VkPrefToggle *>(item))
        std::printf("value = %x\n", toggle->getValue());
}

void traceItem(VkPrefItem *top, bool, u32) {
    std::printf("%s\n", top->name());
    if (auto *radio = dynamic_cast<VkPrefRadio *>(top))
        for (int i = 0; i < radio->size(); ++i)
            traceValue(radio->item(i));
    if (auto *radio = dynamic_cast<VkPrefRadio *>(top); !radio)
        traceValue(top);
}

void traceEnd(const RecordWords &rec) {
    std::printf("cfg = %x\n", rec.at(*kind_of(TavoKindId::scene).field("scene_cfg")));
}

} // namespace

const DialogSpec SceneDialog::spec = {
    "sceneDialog", TavoKindId::scene, 20, rows, "Scene is changed.\n", "scene name = ", false,
    {nullptr, traceItem, traceEnd},
};
const char *const *SceneDialog::_defaultResources = defaultResourcesOf(SceneDialog::spec);

SceneDialog::SceneDialog(const char *name) : VkPrefDialog(name) {}

SceneDialog::~SceneDialog() = default;

void SceneDialog::createDialog(Widget parent) {
    createTableDialog(*this, parent, spec, 0, [&] { VkPrefDialog::createDialog(parent); });
}
