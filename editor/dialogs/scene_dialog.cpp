/*
 * Edits the word scene_cfg and the name of scene record 0 through the shared table-driven code.
 * createDialog builds and fills the items; Apply ORs the values of the toggles that are on into a
 * word started at zero, so bits without a toggle are dropped. A stored 0x3 shows PAL and goes back
 * as 0x1.
 */
#include "editor/dialogs/scene_dialog.h"

#include <cstdio>

namespace {

using namespace rows;

// scene_cfg: the video standard in bits 0x3 (0 NTSC, 1 PAL, 2 MPAL; PAL wins when both bits are
// set), then three flags. The word is rebuilt from the toggles on every Apply.
constexpr ItemRow items[] = {
    separator("sep1"),
    radio("video", "SCENE_CFG_VIDEO", true),
    toggle("ntsc", nullptr, "NTSC", bits("scene_cfg", 0, 0)),
    toggle("pal", nullptr, "PAL", bits("scene_cfg", 0x1, 0x1)),
    toggle("mpal", nullptr, "MPAL", bits("scene_cfg", 0x2, 0x2)),
    end(),
    separator("sep2"),
    toggle("gamma", nullptr, "GAMMA", bits("scene_cfg", 0x4, 0x4)),
    toggle("dither", nullptr, "DITHER", bits("scene_cfg", 0x8, 0x8)),
    toggle("divot", nullptr, "DIVOT", bits("scene_cfg", 0x10, 0x10)),
};

void traceValue(VkPrefItem *item) {
    if (auto *toggle = dynamic_cast<VkPrefToggle *>(item))
        std::printf("value = %x\n", toggle->getValue());
}

// Ignores the stored flag, so separators and the name row print their names too; a radio prints a
// value for each toggle it holds.
void traceItem(VkPrefItem *top, bool, u32) {
    std::printf("%s\n", top->name());
    if (auto *video = dynamic_cast<VkPrefRadio *>(top))
        for (int i = 0; i < video->size(); ++i)
            traceValue(video->item(i));
    traceValue(top);
}

// Runs after the new words are in the record: MPAL with dither and divot prints 1a.
void traceEnd(const RecordWords &rec) {
    std::printf("cfg = %x\n", rec.at(*kind_of(TavoKindId::scene).field("scene_cfg")));
}

} // namespace

const DialogTable SceneDialog::table = {
    .component = "sceneDialog",
    .kind = TavoKindId::scene,
    .nameColumns = 20,
    .items = items,
    .changedLine = "Scene is changed.\n",
    .nameTraceLabel = "scene name = ",
    .trace = {nullptr, traceItem, traceEnd},
    .names = {NameMatch::contains, NameMatch::contains},
};
const char *const *SceneDialog::_defaultResources = defaultResourcesOf(SceneDialog::table);

SceneDialog::SceneDialog(const char *name) : VkPrefDialog(name) {}

SceneDialog::~SceneDialog() = default;

void SceneDialog::createDialog(Widget parent) {
    createTableDialog(*this, parent, table, 0, [&] { VkPrefDialog::createDialog(parent); });
}
