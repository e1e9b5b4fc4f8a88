#include "editor/dialogs/light_dialog.h"

#include "editor/GraphWindow.h"
#include "editor/dialogs/item_trace.h"

#include <cstdio>
#include <string>

namespace {

using namespace rows;

// The two labels whose texts are set once the dialog is built. Their texts name what they show
// ("number of dir/pos lights = 2"), so their label widgets stay blank: a label beside them would
// say it twice.
constexpr char countRow[] = "dir_light_num", typeRow[] = "light_type";
constexpr const char *ruleNames[] = {countRow, typeRow};

// The ambient colour is stored on every Apply; the type and the number of lights only shown, since
// they decide the layout of the light records that follow.
constexpr ItemRow items[] = {
    separator("sep1"),
    group("ambi", "ambient light", false),
    text("ambi_r", "ambi_r", 20, textOf("ambient_r")),
    text("ambi_g", "ambi_g", 20, textOf("ambient_g")),
    text("ambi_b", "ambi_b", 20, textOf("ambient_b")),
    end(),
    separator("sep2"),
    label(countRow, nullptr, nullptr),
    label(typeRow, nullptr, nullptr),
};

} // namespace

const DialogTable LightDialog::table = {
    .component = "lightDialog",
    .kind = TavoKindId::light,
    .nameColumns = 32,
    .items = items,
    .changedLine = "Light is changed.\n",
    .nameTraceLabel = "light name = ",
    .traceNodeIndex = true,
    .trace = {traceListBegin, traceListItem, nullptr},
    .names = {NameMatch::whole, NameMatch::whole, ruleNames},
};
const char *const *LightDialog::_defaultResources = defaultResourcesOf(LightDialog::table);

LightDialog::LightDialog(const char *name, u32 index) : TavoNodeDialog(name, index) {}

LightDialog::~LightDialog() = default;

void LightDialog::createDialog(Widget parent) {
    createTableDialog(*this, parent, table, node_index, [&] { VkPrefDialog::createDialog(parent); });
    std::string reason;
    RecordWords rec = find_record(kind_of(table.kind), node_index, reason);
    if (!rec.words)
        return;
    const LightHeader &h = *reinterpret_cast<const LightHeader *>(rec.words);
    std::printf("%d\n\n", static_cast<int>(h.dir_light_num));
    std::string count = "number of dir/pos lights = " + std::to_string(static_cast<int>(h.dir_light_num));
    item()->findItem(countRow)->setBaseText(count.c_str());
    item()->findItem(typeRow)->setBaseText(h.light_type == 0 ? "light type = Directional"
                                                             : "light type = Positional");
}

std::string GraphWindow::lightChanged(VkPrefItem *item, u32 index) {
    return applyItems(LightDialog::table, item, index);
}
