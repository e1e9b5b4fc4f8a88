#include "editor/dialogs/mat_dialog.h"

#include "editor/GraphWindow.h"

#include <array>
#include <bit>
#include <cstdio>

namespace {

using namespace rows;

constexpr u32 scenePattern = 0;            // mat_type of materials whose combiners are toggle bits
constexpr u32 consolePattern = 0x01010101; // mat_type of materials whose combiners are selector bytes
constexpr u32 unsetWord = 0xFFFFFFFF;      // a combiner field that is not set
constexpr u32 allSelectorsNone = 0x16161616;

constexpr const char *combinerFields[] = {"mat_color_type0", "mat_color_type1", "mat_alpha_type0",
                                          "mat_alpha_type1"};
constexpr const char *combinerLabels[] = {"color_type0", "color_type1", "alpha_type0", "alpha_type1"};
constexpr const char *sceneGroups[] = {"tavo_color_type0", "tavo_color_type1", "tavo_alpha_type0",
                                       "tavo_alpha_type1"};
constexpr const char *consoleGroups[] = {"ovi_color_type0", "ovi_color_type1", "ovi_alpha_type0",
                                         "ovi_alpha_type1"};

struct SourceBit {
    const char *name;
    const char *text;
    u32 bit;
};
constexpr SourceBit sourceBits[] = {
    {"vtx", "VTX", 0x1},
    {"tri", "TRI", 0x2},
    {"prim", "PRIM", 0x4},
    {"tex0", "TEX0", 0x8},
    {"tex1", "TEX1", 0x10},
    {"vtx_alpha", "vtx alpha", 0x10000},
    {"tri_alpha", "tri alpha", 0x20000},
    {"prim_alpha", "prim alpha", 0x40000},
    {"tex0_alpha", "tex0 alpha", 0x80000},
    {"tex1_alpha", "tex1 alpha", 0x100000},
};

// Console selectors: entry i stores selectorCodes[i]; code 19 shows as K4 (which stores 20) and 255
// as NONE (which stores 22). Bytes no entry stands for show NONE and are kept until changed.
constexpr int selectorEntries = 22;
constexpr int noneEntry = 21;
constexpr const char *selectorLabels[selectorEntries] = {
    "COMBINED",   "TEX0",       "TEX1",        "PRIMITIVE", "SHADE", "ENV",      "comb_alpha", "TEX0_alpha",
    "TEX1_alpha", "PRIM_alpha", "SHADE_alpha", "ENV_alpha", "LOD",   "PRIM_LOD", "1",          "0",
    "KEY_CENTER", "KEY_SCALE",  "NOISE",       "K4",        "K5",    "NONE"};
constexpr u32 selectorCodes[selectorEntries] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22};
constexpr OptionAlias selectorAliases[] = {{19, 19}, {255, noneEntry}};
struct Selector {
    const char *name;
    u32 mask;
    int shift;
};
constexpr Selector selectors[] = {
    {"cc_a", 0xFF000000, 24}, {"cc_b", 0xFF0000, 16}, {"cc_c", 0xFF00, 8}, {"cc_d", 0xFF, 0}};

constexpr const char *lightEntries[] = {"OFF", "LOCAL", "GLOBAL"};
constexpr const char *shadingEntries[] = {"FLAT", "SMOOTH"};
constexpr const char *useEntries[] = {"NO USE", "USE HILIGHTf", "USE REFLECT"};

constexpr const char *primTexts[] = {"red", "green", "blue", "alpha"};
constexpr const char *primFields[] = {"prim_red", "prim_green", "prim_blue", "prim_alpha"};
constexpr const char *flagNames[] = {"usr_flag0", "usr_flag1", "usr_flag2", "usr_flag3",
                                     "usr_flag4", "usr_flag5", "usr_flag6", "usr_flag7"};

// The rows the material's rules look for: the type radio and its console toggle, the block of
// combiners with its two forms and their groups, the primitive colour and its texts.
constexpr char typeRow[] = "mat_type", consoleToggle[] = "ovi", blockRow[] = "cc_g",
               sceneBlockRow[] = "cc_tavo", consoleBlockRow[] = "cc_ovi", primRow[] = "prim_color";
constexpr const char *ruleNames[] = {
    typeRow,          consoleToggle,    blockRow,       sceneBlockRow,  consoleBlockRow,  primRow,
    sceneGroups[0],   sceneGroups[1],   sceneGroups[2], sceneGroups[3], consoleGroups[0], consoleGroups[1],
    consoleGroups[2], consoleGroups[3], primTexts[0],   primTexts[1],   primTexts[2],     primTexts[3]};

// The rows of the table, appended in item list order.
struct Table {
    std::array<ItemRow, 128> rows{};
    std::size_t count = 0;
    constexpr void add(ItemRow row) { rows[count++] = row; }
    // Four texts of `fields` in a row, named and labelled as the fields.
    constexpr void texts(const char *const *fields) {
        for (int i = 0; i < 4; ++i)
            add(text(fields[i], fields[i], 10, textOf(fields[i])));
    }
};

// The material's items. Both combiner blocks are in the table; a dialog holds the one of the form
// its record's mat_type names when it is built.
constexpr Table makeTable() {
    Table t;
    t.add(separator("sep"));
    t.add(group("shade_type", "shade_type", true));
    t.add(option("light", "", lightEntries, optionOf("mat_shade_type", nullptr, 0xF, 0)));
    t.add(option("shading", "", shadingEntries, optionOf("mat_shade_type", nullptr, 0xF0, 4)));
    t.add(option("use", "", useEntries, optionOf("mat_shade_type", nullptr, 0xF00, 8)));
    t.add(end());
    t.add(separator("sep"));
    t.add(radio(typeRow, "mat_type", true, Store::byKind));
    t.add(toggle("tavo", nullptr, "TAVO", bits("mat_type", 0, scenePattern)));
    t.add(toggle(consoleToggle, nullptr, "Ovi", bits("mat_type", ~0u, consolePattern)));
    t.add(end());
    t.add(separator("sep"));
    t.add(group(blockRow, nullptr, false, {}, Store::byKind));
    t.add(group(sceneBlockRow, "TAVO", true));
    for (int f = 0; f < 4; ++f) {
        t.add(group(sceneGroups[f], combinerLabels[f], false));
        for (const SourceBit &s : sourceBits)
            t.add(toggle(s.name, nullptr, s.text, bits(combinerFields[f], s.bit, s.bit)));
        t.add(end());
    }
    t.add(end());
    t.add(group(consoleBlockRow, "Ovi", false));
    for (int f = 0; f < 4; ++f) {
        t.add(group(consoleGroups[f], combinerLabels[f], true));
        for (const Selector &s : selectors)
            t.add(option(
                s.name, s.name, selectorLabels,
                optionOf(combinerFields[f], selectorCodes, s.mask, s.shift, noneEntry, selectorAliases)));
        t.add(end());
    }
    t.add(end());
    t.add(end());
    t.add(separator("sep"));
    t.add(group(primRow, "prim_color", true, {}, Store::onChange));
    for (int i = 0; i < 4; ++i)
        t.add(text(primTexts[i], primTexts[i], 10, textOf(primFields[i])));
    t.add(end());
    t.add(separator("sep"));
    t.add(group("u_flags0", nullptr, true, {}, Store::onChange));
    t.texts(flagNames);
    t.add(end());
    t.add(group("u_flags1", nullptr, true, {}, Store::onChange));
    t.texts(flagNames + 4);
    t.add(end());
    return t;
}

constexpr Table matRows = makeTable();

const TavoField &matField(const char *name) {
    return *kind_of(TavoKindId::mat).field(name);
}

bool isRow(const char *name, const char *row) {
    return MatDialog::table.is(name, row);
}

bool sceneFormShown(VkPrefItem *list) {
    return list->findItem(sceneBlockRow) != nullptr;
}

bool shows(const ItemRow &row, const RecordWords &rec) {
    bool sceneForm = !rec.words || rec.at(matField("mat_type")) == scenePattern;
    if (isRow(row.name, sceneBlockRow))
        return sceneForm;
    if (isRow(row.name, consoleBlockRow))
        return !sceneForm;
    return true;
}

// Whether the type radio picks the other form than the record's: choosing a toggle and going back
// to the one shown is no change.
bool typeChanges(VkPrefItem *list, const RecordWords &rec) {
    auto *console = dynamic_cast<VkPrefToggle *>(list->findItem(consoleToggle));
    bool consoleChosen = console && console->getValue();
    return consoleChosen != (rec.at(matField("mat_type")) != scenePattern);
}

// The combiner block is stored only while the record's type is exactly the form the block shows.
bool blockStored(VkPrefItem *list, const RecordWords &rec) {
    u32 type = rec.at(matField("mat_type"));
    return !typeChanges(list, rec) && type == (sceneFormShown(list) ? scenePattern : consolePattern);
}

bool stores(VkPrefItem *list, VkPrefItem *top, const RecordWords &rec) {
    if (isRow(top->name(), typeRow))
        return typeChanges(list, rec);
    if (isRow(top->name(), blockRow))
        return blockStored(list, rec);
    return false;
}

// A new type starts with cleared combiners; a block with nothing chosen stores "not set"; the
// primitive colour has an upper limit of 1.0 only, for values typed in: a text the user did not
// change keeps the stored bits, even above 1.0.
void adjust(VkPrefItem *list, const RecordWords &before, const RecordWords &rec) {
    if (typeChanges(list, before)) {
        for (const char *field : combinerFields)
            rec.at(matField(field)) = 0;
    } else if (blockStored(list, before)) {
        u32 empty = sceneFormShown(list) ? 0 : allSelectorsNone;
        for (const char *field : combinerFields)
            if (u32 &word = rec.at(matField(field)); word == empty)
                word = unsetWord;
    }
    VkPrefItem *prim = list->findItem(primRow);
    for (int i = 0; prim && i < 4; ++i) {
        VkPrefItem *text = prim->findItem(primTexts[i]);
        if (!text || !text->changed())
            continue;
        if (u32 &word = rec.at(matField(primFields[i])); std::bit_cast<float>(word) > 1.0f)
            word = std::bit_cast<u32>(1.0f);
    }
}

// What the table's bindings cannot say: an unset scene-form field shows no toggle on, and a
// console block shows NONE everywhere unless the type is exactly the console form.
void showUnsetCombiners(VkPrefItem *list, u32 index) {
    std::string reason;
    RecordWords rec = find_record(kind_of(TavoKindId::mat), index, reason);
    if (!rec.words)
        return;
    bool notConsoleForm = rec.at(matField("mat_type")) != consolePattern;
    for (int f = 0; f < 4; ++f) {
        bool unset = rec.at(matField(combinerFields[f])) == unsetWord;
        if (auto *group = dynamic_cast<VkPrefGroup *>(list->findItem(sceneGroups[f])); group && unset)
            for (int i = 0; i < group->size(); ++i)
                if (auto *toggle = dynamic_cast<VkPrefToggle *>(group->item(i)))
                    toggle->setValue(false);
        if (auto *group = dynamic_cast<VkPrefGroup *>(list->findItem(consoleGroups[f]));
            group && notConsoleForm)
            for (int i = 0; i < group->size(); ++i)
                if (auto *option = dynamic_cast<VkPrefOption *>(group->item(i)))
                    option->setValue(noneEntry);
    }
}

} // namespace

const DialogTable MatDialog::table = {
    .component = "matDialog",
    .kind = TavoKindId::mat,
    .nameColumns = 32,
    .items = std::span(matRows.rows.data(), matRows.count),
    .changedLine = "Mat is changed.\n",
    .nameTraceLabel = "mat name = ",
    .shows = shows,
    .stores = stores,
    .adjust = adjust,
    .names = {NameMatch::contains, NameMatch::whole, ruleNames},
};
const char *const *MatDialog::_defaultResources = defaultResourcesOf(MatDialog::table);

MatDialog::MatDialog(const char *name, u32 index) : TavoNodeDialog(name, index) {
    std::printf("%s index of this Node = %d\n", name, static_cast<int>(index));
}

MatDialog::~MatDialog() = default;

void MatDialog::createDialog(Widget parent) {
    createTableDialog(*this, parent, table, node_index, [&] { VkPrefDialog::createDialog(parent); });
    showUnsetCombiners(item(), node_index);
}

std::string GraphWindow::matChanged(VkPrefItem *item, u32 index) {
    std::printf("Call matChanged.\n");
    return applyItems(MatDialog::table, item, index);
}
