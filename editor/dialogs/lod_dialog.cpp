/*
 * Shows an object's level-of-detail distances and linked object indices as editable texts and
 * writes edited ones back to the object's levels. createDialog looks the levels up first, since
 * their count decides how many text pairs are added to the two columns, then fills the texts once
 * the dialog is built. On Apply, lodChanged hands the item list to LodDialog::apply, which looks
 * the levels up again, parses changed texts into local copies and stores them only when none was
 * refused. Texts and levels are matched by position, so the order in which texts are added has to
 * stay the level order.
 */
#include "editor/dialogs/lod_dialog.h"

#include "editor/GraphWindow.h"
#include "editor/dialogs/item_trace.h"
#include "tavo/edit/lod.h"
#include "tavo/edit/value_text.h"
#include "tavo/tables.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace rows;

// The rows the dialog's own code looks for: the count, the group of levels and its two columns.
constexpr char countRow[] = "nlod", levelsRow[] = "lod_set", distColumn[] = "lod_dist_group",
               linkColumn[] = "lod_link_group";
constexpr const char *ruleNames[] = {countRow, levelsRow, distColumn, linkColumn};

// The fixed items; the level texts are added to the two columns when the dialog is built, one
// pair per level the object has then.
constexpr ItemRow items[] = {
    group("header", "", true),
    text(countRow, nullptr, value_text_width(ValueKind::dec)),
    end(),
    separator("sep1"),
    group(levelsRow, "upper is near, lower is far.", true),
    group(distColumn, "", false),
    end(),
    group(linkColumn, "", false),
    end(),
    end(),
};

// Level 2 of "lod_dist" gives "lod_dist2". createDialog finds the texts by these names, and apply
// puts them in front of a parse error.
std::string levelName(const char *word, u32 level) {
    return word + std::to_string(level);
}

// Null when the list is null, the name is not found or the item is not a group; callers test both
// columns before using them.
VkPrefGroup *column(VkPrefItem *list, const char *name) {
    return list ? dynamic_cast<VkPrefGroup *>(list->findItem(name)) : nullptr;
}

// With three levels the labels run min, plain, max. A single level is labelled min, because level
// 0 is tested first. The padding keeps all three strings equally long.
const char *distanceLabel(u32 level, u32 count) {
    if (level == 0)
        return "distance (min)< ";
    return level + 1 == count ? "distance (max)< " : "distance      < ";
}

} // namespace

// The items carry no bindings and the table no trace functions, because apply does the storing and
// tracing itself instead of calling applyItems.
const DialogTable LodDialog::table = {
    .component = "lodDialog",
    .kind = TavoKindId::obj,
    .nameColumns = 0,
    .items = items,
    .changedLine = "LOD is changed.\n",
    .nameTraceLabel = "",
    .names = {NameMatch::whole, NameMatch::whole, ruleNames},
};
const char *const *LodDialog::_defaultResources = defaultResourcesOf(LodDialog::table);

LodDialog::LodDialog(const char *name, u32 index) : TavoNodeDialog(name, index) {}

LodDialog::~LodDialog() = default;

void LodDialog::createDialog(Widget parent) {
    std::string reason;
    LodLevels levels = find_lod_levels(node_index, reason);
    createTableDialog(*this, parent, table, node_index, [&] {
        VkPrefGroup *dists = column(item(), distColumn);
        VkPrefGroup *links = column(item(), linkColumn);
        for (u32 i = 0; dists && links && i < levels.count; ++i) {
            // As wide as the longest distance and object index their conversions print.
            dists->addItem(
                new VkPrefText(levelName("lod_dist", i).c_str(), value_text_width(ValueKind::flt)));
            links->addItem(
                new VkPrefText(levelName("lod_link", i).c_str(), value_text_width(ValueKind::dec)));
        }
        VkPrefDialog::createDialog(parent);
    });
    // When the lookup failed the dialog stays without values, and node_index is not used to index
    // the object table.
    if (!reason.empty())
        return;
    const Obj_area0 &h = tavo_tables.obj[node_index].h;
    VkPrefItem *nlod = item()->findItem(countRow);
    std::string title = "number of LOD Level of obj_" + std::to_string(static_cast<int>(node_index));
    nlod->setLabelText(title.c_str());
    static_cast<VkPrefText *>(nlod)->setValue(value_text(h.obj_lod_num, ValueKind::dec).c_str());
    for (u32 i = 0; i < levels.count; ++i) {
        VkPrefItem *dist = item()->findItem(levelName("lod_dist", i).c_str());
        VkPrefItem *link = item()->findItem(levelName("lod_link", i).c_str());
        dist->setLabelText(distanceLabel(i, levels.count));
        link->setLabelText("then display obj_");
        // value_text takes a raw word, so the distance is passed as its bit pattern, not converted
        // to an integer.
        static_cast<VkPrefText *>(dist)->setValue(
            value_text(std::bit_cast<u32>(levels.dist[i]), ValueKind::flt).c_str());
        static_cast<VkPrefText *>(link)->setValue(value_text(levels.link[i], ValueKind::dec).c_str());
    }
}

// Returns an empty string both on success and when nothing changed; otherwise the text says why
// the Apply was refused.
std::string LodDialog::apply(VkPrefItem *list, u32 index) {
    auto *group = dynamic_cast<VkPrefGroup *>(list);
    if (!group || !group->changed())
        return {};
    std::printf("%s", table.changedLine);
    std::string reason;
    LodLevels levels = find_lod_levels(index, reason);
    if (!reason.empty())
        return "obj_" + std::to_string(index) + ": " + reason;
    // Has to run before the loop, since traceListItem prints the size recorded here.
    traceListBegin(list);
    VkPrefGroup *dists = column(list, distColumn);
    VkPrefGroup *links = column(list, linkColumn);
    // The texts built for the levels the object had then, and the levels it has now: only those
    // both hold are read and written.
    u32 count = dists && links ? std::min(levels.count, u32(std::min(dists->size(), links->size()))) : 0;
    // Edits are collected here, starting from the stored words. If level 0 parses and level 1 does
    // not, neither is written.
    std::vector<u32> dist(count), link(count);
    for (u32 l = 0; l < count; ++l) {
        dist[l] = std::bit_cast<u32>(levels.dist[l]);
        link[l] = levels.link[l];
    }
    for (int i = 0; i < group->size(); ++i) {
        VkPrefItem *top = group->item(i);
        traceListItem(top, false, 0);
        // Only the levels group is parsed; the count text is traced but never read back.
        if (!table.is(top->name(), levelsRow) || !dists || !links)
            continue;
        std::printf("%s,\t%s\n", dists->name(), links->name());
        for (u32 l = 0; l < count; ++l) {
            auto *distText = dynamic_cast<VkPrefText *>(dists->item(int(l)));
            auto *linkText = dynamic_cast<VkPrefText *>(links->item(int(l)));
            // Untouched texts keep the stored bits: "%g" shows six digits of a distance.
            if (distText && distText->changed() && !parse_float(distText->getValue(), dist[l], reason))
                return levelName("lod_dist", l) + ": " + reason;
            if (linkText && linkText->changed() && !parse_word(linkText->getValue(), 0, link[l], reason))
                return levelName("lod_link", l) + ": " + reason;
            std::printf("dist = %s\tstrtod:%g\n", distText ? distText->getValue() : "",
                        double(std::bit_cast<float>(dist[l])));
        }
    }
    // Reached only after every changed text has parsed, and before the first level is overwritten.
    keep_lod_levels(index);
    for (u32 l = 0; l < count; ++l) {
        levels.dist[l] = std::bit_cast<float>(dist[l]);
        levels.link[l] = link[l];
    }
    return {};
}

std::string GraphWindow::lodChanged(VkPrefItem *item, u32 index) {
    return LodDialog::apply(item, index);
}
