// The table a node dialog is made from: one row per item, in the order of the dialog's item list.
// The same rows make the items, their default labels (the class's _defaultResources) and the
// mapping between items and the record's fields that building fills and Apply stores. Item names
// are unique within a dialog: they are how the rows find their items. A kind's
// dialog is its table plus a small class (see scene_dialog.cpp for the smallest).
#pragma once

#include "tavo/edit/kinds.h"

#include <span>
#include <string>

class VkPrefItem;

// A further code an option entry stands for when showing a word (the entry stores its own code).
struct OptionAlias {
    u32 code;
    int entry;
};

enum class ItemKind {
    group,     // a VkPrefGroup; the rows up to its `end` are its items
    radio,     // a VkPrefRadio of toggles; closed by `end` like a group
    end,       // closes the innermost group or radio
    toggle,    // VkPrefToggle
    text,      // VkPrefText, `size` columns
    option,    // VkPrefOption with `size` entries labelled by `entries`
    label,     // VkPrefLabel
    separator, // VkPrefSeparator
};

// How an item's value maps to a field of the record (by the field's name in the kinds table).
struct Binding {
    enum Kind {
        none,
        // A toggle: on when the word has any bit of `test` (in a radio the first such toggle of the
        // radio; the toggle whose `test` is 0 when none has); adds `value` to the word when on.
        bits,
        // A text field showing the word with its field's value kind, read back the same way.
        text,
        // An option: entry i stands for code `codes[i]` (the entry index without codes) in the bits
        // `mask` of the word, shifted left by `shift`; a code with no entry shows entry `fallback`.
        option,
        // A group of a toggle and a text (first and second item): the word `noneWord` is shown as the
        // toggle on (`noneWhenOn`) or off (`noneWord`), and an empty text; any other word as text.
        pair,
        // A toggle of a radio that picks a code: on when the bits `mask` of the word are `value`
        // (no toggle is on for a code none has); adds `value` to the word when on.
        code,
    };
    Kind kind = none;
    const char *field = nullptr;
    u32 test = 0;
    u32 value = 0;
    const u32 *codes = nullptr;
    u32 mask = 0xFFFFFFFF;
    int shift = 0;
    int fallback = 0;
    u32 noneWord = 0;
    bool noneWhenOn = true;
    // An option's further codes shown as one of its entries. An untouched option stores the code
    // of the entry it shows; only a code that no entry stands for is kept as it was.
    std::span<const OptionAlias> aliases{};
};

// When Apply stores the fields of a top-level item's bindings.
enum class Store {
    always,   // on every Apply that finds a change anywhere in the dialog
    onChange, // only when the item (or an item inside it) changed
    byKind,   // when the dialog's `stores` rule says so
};

struct ItemRow {
    ItemKind kind;
    const char *name;
    const char *label = nullptr;          // default text of the item's label widget (null: none given)
    const char *base = nullptr;           // default text of the base widget (toggle button, label text)
    int size = 0;                         // text columns, option entries
    bool horizontal = false;              // group, radio: a row rather than a column
    bool noLabel = false;                 // group, radio: without a label
    const char *const *entries = nullptr; // option entry labels
    Binding bind{};
    Store store = Store::always;
};

// Rows and bindings as a kind's table writes them.
namespace rows {

constexpr Binding bits(const char *field, u32 test, u32 value) {
    return {.kind = Binding::bits, .field = field, .test = test, .value = value};
}
constexpr Binding textOf(const char *field) {
    return {.kind = Binding::text, .field = field};
}
constexpr Binding optionOf(const char *field, const u32 *codes = nullptr, u32 mask = 0xFFFFFFFF,
                           int shift = 0, int fallback = 0) {
    return {.kind = Binding::option,
            .field = field,
            .codes = codes,
            .mask = mask,
            .shift = shift,
            .fallback = fallback};
}
// A toggle of a radio standing for `code` in the bits `mask` of the field.
constexpr Binding codeOf(const char *field, u32 mask, u32 code) {
    return {.kind = Binding::code, .field = field, .value = code, .mask = mask};
}
// An option whose entries also show the codes of `aliases`.
constexpr Binding optionOf(const char *field, const u32 *codes, u32 mask, int shift, int fallback,
                           std::span<const OptionAlias> aliases) {
    Binding b = optionOf(field, codes, mask, shift, fallback);
    b.aliases = aliases;
    return b;
}
constexpr Binding pairOf(const char *field, u32 noneWord, bool noneWhenOn) {
    return {.kind = Binding::pair, .field = field, .noneWord = noneWord, .noneWhenOn = noneWhenOn};
}

constexpr ItemRow separator(const char *name) {
    return {.kind = ItemKind::separator, .name = name};
}
// A group or radio: `label` null for one without a label; its rows follow, up to end().
constexpr ItemRow group(const char *name, const char *label, bool horizontal, Binding bind = {},
                         Store store = Store::always) {
    return {.kind = ItemKind::group,
            .name = name,
            .label = label,
            .horizontal = horizontal,
            .noLabel = !label,
            .bind = bind,
            .store = store};
}
constexpr ItemRow radio(const char *name, const char *label, bool horizontal, Store store = Store::always) {
    return {.kind = ItemKind::radio,
            .name = name,
            .label = label,
            .horizontal = horizontal,
            .noLabel = !label,
            .store = store};
}
constexpr ItemRow end() {
    return {.kind = ItemKind::end, .name = ""};
}
constexpr ItemRow toggle(const char *name, const char *label, const char *base, Binding bind = {}) {
    return {.kind = ItemKind::toggle, .name = name, .label = label, .base = base, .bind = bind};
}
constexpr ItemRow text(const char *name, const char *label, int columns, Binding bind = {}) {
    return {.kind = ItemKind::text, .name = name, .label = label, .size = columns, .bind = bind};
}
template <std::size_t N>
constexpr ItemRow option(const char *name, const char *label, const char *const (&entries)[N],
                          Binding bind) {
    return {.kind = ItemKind::option,
            .name = name,
            .label = label,
            .size = int(N),
            .entries = entries,
            .bind = bind};
}
constexpr ItemRow label(const char *name, const char *label, const char *base) {
    return {.kind = ItemKind::label, .name = name, .label = label, .base = base};
}

} // namespace rows

// How an item is taken for the one a key names: by its whole name, or by a name that contains
// the key. Which way a kind's Apply and rules use is part of its behaviour, so it is written in
// the kind's table, not in the code that compares.
enum class NameMatch { whole, contains };
bool nameMatches(NameMatch mode, const char *name, const char *key);

// The names a kind identifies its items by.
struct ItemNames {
    NameMatch title = NameMatch::contains; // the name row "title"
    NameMatch items = NameMatch::whole;    // every other top-level item, and the rules' names
    // The row names the kind's own rules (shows, stores, adjust, trace, the labels it sets once
    // built) look for: each must be a row of the table, which a test checks, so that a renamed
    // row fails there instead of silently switching a rule off.
    std::span<const char *const> rules{};
};

// Trace lines a kind writes while its Apply runs, besides the framework's own.
struct DialogTrace {
    void (*begin)(VkPrefItem *list) = nullptr;
    // Each top-level item, in order: whether Apply stores its fields, and the value of its first
    // field as stored.
    void (*item)(VkPrefItem *top, bool stored, u32 value) = nullptr;
    void (*end)(const RecordWords &record) = nullptr;
};

struct DialogTable {
    const char *component; // component name, also the key of Apply's dispatch ("objDialog")
    TavoKindId kind;
    int nameColumns; // width of the name row's text; 0: the dialog has no name row
    std::span<const ItemRow> items;
    const char *changedLine;     // "Obj is changed.\n"
    const char *nameTraceLabel;  // "obj name = "
    bool traceNodeIndex = false; // print "node_index = " when built for a named record
    DialogTrace trace{};
    // Rules of kinds whose record decides the shape of the dialog or the meaning of its items:
    // which rows are made for a record (all when null), whether a Store::byKind item is stored in
    // this Apply (`rec` as it was before it), and what the kind corrects in the stored words once
    // the items are stored (`before`: the record as it was), before the end of the trace.
    bool (*shows)(const ItemRow &row, const RecordWords &rec) = nullptr;
    bool (*stores)(VkPrefItem *list, VkPrefItem *top, const RecordWords &rec) = nullptr;
    void (*adjust)(VkPrefItem *list, const RecordWords &before, const RecordWords &rec) = nullptr;
    ItemNames names{};

    // Whether `name` (of an item or a row) is the one `key` names, as this kind matches.
    bool is(const char *name, const char *key) const { return nameMatches(names.items, name, key); }
};
