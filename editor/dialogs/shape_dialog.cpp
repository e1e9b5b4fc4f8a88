#include "editor/dialogs/shape_dialog.h"

#include <cstdio>

namespace {

using namespace rows;

// shape_type: anti-aliasing in bits 0x3 (ANTI wins when both are set), z-buffer 0x4, culling
// BACK 0x10 and FRONT 0x20 (both may be on). The word is rebuilt from the toggles on every Apply.
constexpr ItemRow items[] = {
    separator("sep1"),
    radio("alias", "ALIAS", true),
    toggle("aa", nullptr, "ANTI", bits("shape_type", 0x1, 0x1)),
    toggle("ra", nullptr, "REDUCED", bits("shape_type", 0x2, 0x2)),
    toggle("no_alias", nullptr, "NONE", bits("shape_type", 0, 0)),
    end(),
    separator("sep2"),
    toggle("z_buffer", nullptr, "Z-Buffer", bits("shape_type", 0x4, 0x4)),
    separator("sep3"),
    group("culling", "Culling", true),
    toggle("front", nullptr, "FRONT", bits("shape_type", 0x20, 0x20)),
    toggle("back", nullptr, "BACK", bits("shape_type", 0x10, 0x10)),
    end(),
};

void traceEnd(const RecordWords &rec) {
    std::printf("type = %x\n", rec.at(*kind_of(TavoKindId::shape).field("shape_type")));
}

} // namespace

const DialogTable ShapeDialog::table = {
    .component = "shapeDialog",
    .kind = TavoKindId::shape,
    .nameColumns = 30,
    .items = items,
    .changedLine = "Shape is changed.\n",
    .nameTraceLabel = "shape name = ",
    .trace = {traceListSize, traceItemToggles, traceEnd},
    .names = {NameMatch::contains, NameMatch::contains},
};
const char *const *ShapeDialog::_defaultResources = defaultResourcesOf(ShapeDialog::table);

ShapeDialog::ShapeDialog(const char *name, u32 index) : TavoNodeDialog(name, index) {
    std::printf("%s index of this Node = %d\n", name, static_cast<int>(index));
}

ShapeDialog::~ShapeDialog() = default;

void ShapeDialog::createDialog(Widget parent) {
    createTableDialog(*this, parent, table, node_index, [&] { VkPrefDialog::createDialog(parent); });
}
