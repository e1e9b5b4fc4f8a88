/*
 * Builds the converter options dialog from tables and takes its values back into ngops. Each row
 * of the tables ties an item name to a character field of ngops, so building and applying work
 * from the same rows. createDialog fills the items from the fields; applyTavobakeOptions walks the
 * top-level list once, in the order it was built, stores the groups that changed and then has the
 * options file written.
 */
#include "editor/TavobakeDialog.h"

#include "platform/vk/VkPrefItem.h"
#include "tavo/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Default texts, found by widget name: an item's name plus "Label" is its caption, plus "Base" its
// button or label text. An item renamed in the tables below needs its entry renamed here too. The
// nullptr ends the list.
const char *TavobakeDialog::_defaultResources[] = {
    "*titleBase.labelString:\tConvert Options",
    "*optionsLabel.labelString:\t",
    "*dirNameLabel.labelString:\tDirectory for file output",
    "*outputLabel.labelString: Output File Name (*.c)",
    "*headerLabel.labelString: Header File Name (*.h)",
    "*labelLabel.labelString: Label Name of Output Data",
    "*scaleLabel.labelString: Scale",
    "*tavoinfoLabel.labelString: Output TAVO Information to File",
    "*nocomdefLabel.labelString: Disable Output for common define, typedef block",
    "*vtxshareLabel.labelString: Number of Sharing Vertex",
    "*vtxcacheLabel.labelString: Vertex Cache Size",
    "*strictflatLabel.labelString: Flat Normal Output to 3 Vertexes always",
    "*noalignpadLabel.labelString: No Care 64bit alignment",
    "*outobjLabel.labelString: Output Specific Object",
    "*nogeomclrLabel.labelString: Not Clear Geometry Mode",
    "*regmaskLabel.labelString: disable Zarn register setting",
    "*bit0Base.labelString: cycle mode",
    "*bit1Base.labelString: render mode",
    "*bit2Base.labelString: color combine mode",
    "*bit3Base.labelString: primitive color",
    "*bit4Base.labelString: environment color",
    "*outmaskLabel.labelString: DO NOT OUTPUT",
    "*maskhBase.labelString: Header",
    "*tlutBase.labelString: TLUT",
    "*bitmapBase.labelString: bitmap",
    "*deformBase.labelString: Deform",
    "*shapeBase.labelString: Shape",
    "*vtxlstBase.labelString: Vtx list",
    "*gfxlstBase.labelString: Gfx list",
    "*objsBase.labelString: Objects",
    "*animsBase.labelString: Animation",
    "*sceneBase.labelString: Scene",
    "*previewLabel.labelString:\tPreview Type",
    "*p_animationBase.labelString:    Do Animation",
    "*p_fromsceneBase.labelString:    From Scene",
    "*p_vtxdeformBase.labelString:    Vtx Animation",
    "*p_vtxcdeformBase.labelString:   Vtx Color Anim.",
    "*p_vtxnvdeformBase.labelString:  Vtx Nv Anim.",
    "*strictcidxLabel.labelString: When CI 8 selected, always output CI 8",
    "*segmentLabel.labelString:  Segment Number of Gfx Data",
    "*vtxsegLabel.labelString: Vtx (default 5)",
    "*imgsegLabel.labelString: Image (default 6)",
    "*clutsegLabel.labelString: TLUT (default 7)",
    nullptr,
};

namespace {

// One item of a group and the options field it shows: a text field, or a toggle when `flag` is
// set (on when the field holds the flag's text).
struct FieldItem {
    const char *name;
    char *field;
    std::size_t size;
    const char *flag = nullptr;
    int columns = 20;
};

// Gives the first three values of a row: item name, field and the field's capacity. The sizeof is
// the capacity only while the member is a char array; for a pointer it would be the size of the
// pointer. The rows point straight into ngops, so storing through a row changes the record at
// once.
#define FIELD(item, member) item, ngops.member, sizeof ngops.member
const FieldItem optionItems[] = {
    {FIELD("dirName", dirname)},
    {FIELD("output", outputfile)},
    {FIELD("header", headerfile)},
    {FIELD("label", label)},
    {FIELD("scale", scale)},
    {FIELD("tavoinfo", tavoinfo)},
    {FIELD("nocomdef", nocomdef), "-nocomdef"},
    {FIELD("vtxshare", number_vertex)},
    {FIELD("vtxcache", cache_size)},
    {FIELD("strictflat", strictflat), "-strictflat"},
    {FIELD("noalignpad", noalignpad), "-noalignpad"},
    {FIELD("outobj", outputobj)},
    {FIELD("nogeomclr", nogeomclr), "-nogeomclr"},
    {FIELD("strictcidx", strictcidx), "-strictcidx"},
};
// The nullptr fills the flag's place so that 5 reaches columns; these stay text fields.
const FieldItem segmentItems[] = {
    {FIELD("vtxseg", vtxseg), nullptr, 5},
    {FIELD("imgseg", imgseg), nullptr, 5},
    {FIELD("clutseg", clutseg), nullptr, 5},
};

// A row of toggles standing for the bits of a decimal mask field, toggle k for bit k.
struct MaskGroup {
    const char *name;
    char *field;
    std::size_t size;
    std::vector<const char *> bits;
};
// The order of the names is the order of the bits, so moving a name changes the value it stands
// for: in outmask, maskh is worth 1 and scene, the tenth, 512. The order of the groups is also the
// order in which the dialog lists them and Apply looks for them.
const MaskGroup maskGroups[] = {
    {FIELD("regmask", regmask), {"bit0", "bit1", "bit2", "bit3", "bit4"}},
    {FIELD("outmask", outmask),
     {"maskh", "tlut", "bitmap", "deform", "shape", "vtxlst", "gfxlst", "objs", "anims", "scene"}},
    {FIELD("preview", preview),
     {"p_animation", "p_fromscene", "p_vtxdeform", "p_vtxcdeform", "p_vtxnvdeform"}},
};
#undef FIELD

VkPrefItem *makeFieldItem(const FieldItem &f) {
    if (f.flag) {
        auto *toggle = new VkPrefToggle(f.name, false);
        // The toggle is on when the flag occurs anywhere in the field; an empty field leaves it
        // off.
        toggle->setValue(std::strstr(f.field, f.flag) ? True : False);
        return toggle;
    }
    auto *text = new VkPrefText(f.name, f.columns);
    text->setValue(f.field);
    return text;
}

// Stores one item of a group into its field, as the item's kind says.
void storeFieldItem(const FieldItem &f, VkPrefItem *item) {
    if (auto *toggle = dynamic_cast<VkPrefToggle *>(item)) {
        // makeFieldItem makes a toggle only for a row with a flag, so f.flag is not null here. Off
        // is stored as an empty text, which shows as off when the dialog is next built.
        copy_opt_text(f.field, f.size, toggle->getValue() ? f.flag : "");
        return;
    }
    if (auto *text = dynamic_cast<VkPrefText *>(item))
        copy_opt_text(f.field, f.size, text->getValue());
}

// Exact match on the item's name; null when the table has no such row, and the callers then leave
// the item alone.
template <std::size_t N> const FieldItem *fieldNamed(const FieldItem (&table)[N], const char *name) {
    for (const FieldItem &f : table)
        if (std::strcmp(f.name, name) == 0)
            return &f;
    return nullptr;
}

// Reads the field as a decimal number and sets each toggle from its bit: "5" turns on toggles 0
// and 2. An empty field reads as 0, which leaves them all off.
VkPrefGroup *makeMaskGroup(const MaskGroup &m) {
    unsigned long value = std::strtoul(m.field, nullptr, 10);
    auto *group = new VkPrefGroup(m.name, true, false);
    for (std::size_t k = 0; k < m.bits.size(); ++k) {
        auto *toggle = new VkPrefToggle(m.bits[k], false);
        toggle->setValue((value >> k) & 1 ? True : False);
        group->addItem(toggle);
    }
    return group;
}

// The sum of the toggles, toggle k worth 2 to the power k.
void storeMaskGroup(const MaskGroup &m, VkPrefGroup *group) {
    // With toggles 0, 2 and 3 on, the sum is 1 + 4 + 8 and the field gets "13"; with none on it
    // gets "0", not an empty text.
    int sum = 0;
    for (int k = 0; k < group->size(); ++k)
        if (auto *toggle = dynamic_cast<VkPrefToggle *>(group->item(k)); toggle && toggle->getValue())
            sum += 1 << k;
    // Large enough for a 32-bit int in decimal, which takes at most 12 characters with sign and
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", sum);
    copy_opt_text(m.field, m.size, text);
}

// The next top-level group named `name` at or after `pos`; `pos` moves past it.
VkPrefGroup *nextGroup(VkPrefGroup *list, int &pos, const char *name) {
    // Searches have to follow the order of the list. A name that is not found leaves pos at the
    // end, so later searches with the same pos return null as well. A null list returns null at
    // once.
    for (; list && pos < list->size(); ++pos) {
        VkPrefItem *item = list->item(pos);
        if (std::strcmp(item->name(), name) == 0) {
            ++pos;
            return dynamic_cast<VkPrefGroup *>(item);
        }
    }
    return nullptr;
}

// Matches items to fields by name, not by position, so the order of the group's items does not
// matter here. The output file name is traced before and after it is stored.
void applyOptionsGroup(VkPrefGroup *group) {
    for (int i = 0; i < group->size(); ++i) {
        VkPrefItem *item = group->item(i);
        std::printf("%s\n", item->name());
        // The output directory comes from "Set Output Directory" only.
        if (std::strcmp(item->name(), "dirName") == 0)
            continue;
        const FieldItem *f = fieldNamed(optionItems, item->name());
        if (!f)
            continue;
        bool output = std::strcmp(item->name(), "output") == 0;
        if (output) {
            std::printf("ngops(before) = %s\n", ngops.outputfile);
            if (auto *text = dynamic_cast<VkPrefText *>(item))
                std::printf("%s\n", text->getValue());
        }
        storeFieldItem(*f, item);
        if (output)
            std::printf("ngops(after) = %s\n", ngops.outputfile);
    }
}

// One value per line in a fixed order that differs from the dialog's. An empty option prints a
// blank line, so a line's position still tells which option it is.
void printOptions() {
    const TavobakeOpts &o = ngops;
    for (const char *v :
         {o.dirname,       o.outputfile, o.headerfile, o.label,      o.scale,     o.tavoinfo,  o.nocomdef,
          o.number_vertex, o.cache_size, o.strictflat, o.noalignpad, o.outputobj, o.nogeomclr, o.regmask,
          o.outmask,       o.preview,    o.strictcidx, o.vtxseg,     o.imgseg,    o.clutseg})
        std::printf("%s\n", v);
}

} // namespace

TavobakeDialog::TavobakeDialog(const char *name) : VkPrefDialog(name) {}

TavobakeDialog::~TavobakeDialog() = default;

void TavobakeDialog::createDialog(Widget parent) {
    // The default texts come first because Xt reads resources when a widget is created, and the
    // base class call at the end builds the dialog.
    setDefaultResources(parent, _defaultResources);

    auto *options = new VkPrefGroup("options", false, false);
    for (const FieldItem &f : optionItems)
        options->addItem(makeFieldItem(f));
    auto *segment = new VkPrefGroup("segment", true, false);
    for (const FieldItem &f : segmentItems)
        segment->addItem(makeFieldItem(f));

    auto *list = new VkPrefList("prefList");
    list->addItem(new VkPrefLabel("title"));
    list->addItem(new VkPrefSeparator("sep"));
    list->addItem(new VkPrefSeparator("sep"));
    list->addItem(options);
    // Separators may stand anywhere between the groups, since nextGroup passes over items with
    // other names. The groups themselves have to stay between options and segment, as
    // applyTavobakeOptions expects.
    for (const MaskGroup &m : maskGroups) {
        list->addItem(new VkPrefSeparator("sep"));
        list->addItem(makeMaskGroup(m));
    }
    list->addItem(new VkPrefSeparator("sep"));
    list->addItem(segment);

    // The finished list becomes the dialog's item before the base class builds it;
    // applyTavobakeOptions gets the same list back through item().
    setItem(list);
    VkPrefDialog::createDialog(parent);
}

// All searches share pos, so they ask for the groups in the order createDialog added them:
// options, the mask groups, segment. If the dialog's item is not a VkPrefGroup, no group is found
// and the options file is written from ngops as it stands.
bool applyTavobakeOptions(VkPrefDialog *pd) {
    auto *list = dynamic_cast<VkPrefGroup *>(pd->item());
    int pos = 0;
    if (VkPrefGroup *options = nextGroup(list, pos, "options")) {
        std::printf("%s\n", options->name());
        if (options->changed())
            applyOptionsGroup(options);
    }
    for (const MaskGroup &m : maskGroups) {
        VkPrefGroup *group = nextGroup(list, pos, m.name);
        if (!group)
            continue;
        std::printf("%s\n", group->name());
        if (group->changed())
            storeMaskGroup(m, group);
    }
    if (VkPrefGroup *segment = nextGroup(list, pos, "segment")) {
        std::printf("%s\n", segment->name());
        if (segment->changed())
            for (int i = 0; i < segment->size(); ++i)
                if (const FieldItem *f = fieldNamed(segmentItems, segment->item(i)->name()))
                    storeFieldItem(*f, segment->item(i));
    }
    std::printf("Get Values from Dialog.\n");
    printOptions();
    return write_convert_options();
}
