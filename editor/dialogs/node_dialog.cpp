#include "editor/dialogs/node_dialog.h"

#include "tavo/edit/history.h"
#include "tavo/edit/names.h"
#include "tavo/edit/value_text.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

TavoNodeDialog::TavoNodeDialog(const char *name, u32 index) : VkPrefDialog(name), node_index(index) {}

TavoNodeDialog::~TavoNodeDialog() = default;

namespace {

bool opens(ItemKind kind) {
    return kind == ItemKind::group || kind == ItemKind::radio;
}

// One past the last row of the item at `at` (its `end` row for a group).
std::size_t rowsEnd(std::span<const ItemRow> rows, std::size_t at) {
    if (!opens(rows[at].kind))
        return at + 1;
    int depth = 0;
    for (std::size_t i = at; i < rows.size(); ++i) {
        if (opens(rows[i].kind))
            ++depth;
        else if (rows[i].kind == ItemKind::end && --depth == 0)
            return i + 1;
    }
    return rows.size();
}

VkPrefItem *makeItem(const ItemRow &row) {
    switch (row.kind) {
    case ItemKind::group:
        return new VkPrefGroup(row.name, row.horizontal, row.noLabel);
    case ItemKind::radio:
        return new VkPrefRadio(row.name, row.horizontal, row.noLabel);
    case ItemKind::toggle:
        return new VkPrefToggle(row.name, false);
    case ItemKind::text:
        return new VkPrefText(row.name, row.size);
    case ItemKind::option: {
        auto *option = new VkPrefOption(row.name, row.size);
        for (int i = 0; row.entries && i < row.size; ++i)
            option->setLabel(i, row.entries[i]);
        return option;
    }
    case ItemKind::label:
        return new VkPrefLabel(row.name);
    case ItemKind::separator:
        return new VkPrefSeparator(row.name);
    case ItemKind::end:
        break;
    }
    return nullptr;
}

// Adds the items of rows [from, to) to `group`, nesting at each group row; rows the kind does not
// show for `rec` are left out with what they hold.
void addItems(VkPrefGroup *group, const DialogTable &table, const RecordWords &rec, std::size_t from,
              std::size_t to) {
    std::span<const ItemRow> rows = table.items;
    for (std::size_t i = from; i < to;) {
        std::size_t next = rowsEnd(rows, i);
        if (table.shows && !table.shows(rows[i], rec)) {
            i = next;
            continue;
        }
        VkPrefItem *item = makeItem(rows[i]);
        if (auto *inner = dynamic_cast<VkPrefGroup *>(item))
            addItems(inner, table, rec, i + 1, next - 1);
        if (item)
            group->addItem(item);
        i = next;
    }
}

// The name row: a labelled row of a label and the name's text field.
constexpr const char *titleName = "title";
constexpr const char *nodeNameName = "nodeName";

// The field a binding names. A table naming a field the kinds table lacks is a programming error,
// stopped at its first use rather than storing into the wrong word.
const TavoField &fieldOf(const DialogTable &table, const Binding &b) {
    const TavoField *f = kind_of(table.kind).field(b.field);
    if (!f) {
        std::fprintf(stderr, "%s: no field %s in the kinds table\n", table.component, b.field);
        std::abort();
    }
    return *f;
}

// The entry of an option that stands for the code in `word`, or -1 when none does.
int optionEntryOf(const ItemRow &row, u32 word) {
    const Binding &b = row.bind;
    u32 code = (word & b.mask) >> b.shift;
    for (int i = 0; i < row.size; ++i)
        if ((b.codes ? b.codes[i] : u32(i)) == code)
            return i;
    for (const OptionAlias &alias : b.aliases)
        if (alias.code == code)
            return alias.entry;
    return -1;
}

int optionEntry(const ItemRow &row, u32 word) {
    int entry = optionEntryOf(row, word);
    return entry < 0 ? row.bind.fallback : entry;
}

u32 optionCode(const ItemRow &row, int entry) {
    const Binding &b = row.bind;
    return (u32(b.codes ? b.codes[entry] : u32(entry)) << b.shift) & b.mask;
}

bool isToggleBinding(const Binding &b) {
    return b.kind == Binding::bits || b.kind == Binding::code;
}

// The toggle of a radio that shows `word`: the first whose test bits are set or whose code the word
// holds, else the one without test bits (none for a radio of codes).
std::size_t radioChoice(std::span<const ItemRow> rows, std::size_t from, std::size_t to, u32 word) {
    std::size_t fallback = to;
    for (std::size_t i = from; i < to; ++i) {
        const Binding &b = rows[i].bind;
        if (b.kind == Binding::code && (word & b.mask) == b.value)
            return i;
        if (b.kind != Binding::bits)
            continue;
        if (b.test == 0 && fallback == to)
            fallback = i;
        else if (b.test != 0 && (word & b.test) != 0)
            return i;
    }
    return fallback;
}

// A group or radio whose rows are visited inside it (a pair is bound as a whole).
bool nests(const ItemRow &row) {
    return opens(row.kind) && row.bind.kind != Binding::pair;
}

// Fills the items of rows [from, to) found in `scope`. Items are looked up within their own group,
// so groups may hold items of the same names (one set of toggles per field).
void fillRows(const DialogTable &table, VkPrefItem *scope, const RecordWords &rec, std::size_t from,
              std::size_t to) {
    std::span<const ItemRow> rows = table.items;
    for (std::size_t i = from; i < to; ++i) {
        const ItemRow &row = rows[i];
        const Binding &b = row.bind;
        VkPrefItem *item = scope->findItem(row.name);
        if (row.kind == ItemKind::radio) {
            std::size_t end = rowsEnd(rows, i);
            std::size_t on = end;
            for (std::size_t t = i + 1; item && t < end - 1; ++t) {
                if (!isToggleBinding(rows[t].bind))
                    continue;
                if (on == end)
                    on = radioChoice(rows, i + 1, end - 1, rec.at(fieldOf(table, rows[t].bind)));
                if (auto *toggle = dynamic_cast<VkPrefToggle *>(item->findItem(rows[t].name)))
                    toggle->setValue(t == on);
            }
            i = end - 1;
            continue;
        }
        if (nests(row)) {
            std::size_t end = rowsEnd(rows, i);
            if (item)
                fillRows(table, item, rec, i + 1, end - 1);
            i = end - 1;
            continue;
        }
        if (b.kind == Binding::none || !item)
            continue;
        u32 word = rec.at(fieldOf(table, b));
        const TavoField &f = fieldOf(table, b);
        switch (b.kind) {
        case Binding::bits:
            if (auto *toggle = dynamic_cast<VkPrefToggle *>(item))
                toggle->setValue((word & b.test) != 0);
            break;
        case Binding::code:
            if (auto *toggle = dynamic_cast<VkPrefToggle *>(item))
                toggle->setValue((word & b.mask) == b.value);
            break;
        case Binding::text:
            if (auto *text = dynamic_cast<VkPrefText *>(item))
                text->setValue(value_text(word, f.kind).c_str());
            break;
        case Binding::option:
            if (auto *option = dynamic_cast<VkPrefOption *>(item))
                option->setValue(optionEntry(row, word));
            break;
        case Binding::pair: {
            auto *group = dynamic_cast<VkPrefGroup *>(item);
            auto *toggle = group ? dynamic_cast<VkPrefToggle *>(group->item(0)) : nullptr;
            auto *text = group ? dynamic_cast<VkPrefText *>(group->item(1)) : nullptr;
            if (!toggle || !text)
                break;
            bool none = word == b.noneWord;
            toggle->setValue(none == b.noneWhenOn);
            text->setValue(none ? "" : value_text(word, f.kind).c_str());
            i = rowsEnd(rows, i) - 1;
            break;
        }
        case Binding::none:
            break;
        }
    }
}

// The words Apply builds: each field bound by a stored item, rebuilt from zero.
struct NewWords {
    std::vector<std::pair<const TavoField *, u32>> words;
    u32 &of(const TavoField &f) {
        for (auto &w : words)
            if (w.first == &f)
                return w.second;
        words.emplace_back(&f, 0);
        return words.back().second;
    }
};

std::string readText(const TavoField &f, const VkPrefText *text, u32 &word) {
    std::string reason;
    if (parse_value(text->getValue(), f.kind, word, reason))
        return {};
    return std::string(f.name) + ": " + reason;
}

// Adds what the items of rows [from, to) make of their fields to `out`. Texts and options the user
// did not touch keep the stored bits: "%g" shows 6 digits, and a code without an entry has no
// other way back.
std::string collectRows(const DialogTable &table, VkPrefItem *top, const RecordWords &rec, std::size_t from,
                        std::size_t to, NewWords &out, const TavoField *&first) {
    std::span<const ItemRow> rows = table.items;
    for (std::size_t i = from; i < to; ++i) {
        const ItemRow &row = rows[i];
        const Binding &b = row.bind;
        if (nests(row)) {
            std::size_t end = rowsEnd(rows, i);
            if (VkPrefItem *inner = top->findItem(row.name))
                if (std::string reason = collectRows(table, inner, rec, i + 1, end - 1, out, first);
                    !reason.empty())
                    return reason;
            i = end - 1;
            continue;
        }
        if (b.kind == Binding::none)
            continue;
        VkPrefItem *item = top->findItem(row.name);
        if (!item)
            continue;
        const TavoField &f = fieldOf(table, b);
        u32 stored = rec.at(f);
        u32 &word = out.of(f);
        if (!first)
            first = &f;
        switch (b.kind) {
        case Binding::bits:
        case Binding::code:
            if (auto *toggle = dynamic_cast<VkPrefToggle *>(item); toggle && toggle->getValue())
                word |= b.value;
            break;
        case Binding::text: {
            auto *text = dynamic_cast<VkPrefText *>(item);
            u32 value = stored;
            if (text && text->changed())
                if (std::string reason = readText(f, text, value); !reason.empty())
                    return reason;
            word |= value;
            break;
        }
        case Binding::option:
            if (auto *option = dynamic_cast<VkPrefOption *>(item); option && option->changed())
                word |= optionCode(row, option->getValue());
            else if (int entry = optionEntryOf(row, stored); entry >= 0)
                word |= optionCode(row, entry);
            else
                word |= stored & b.mask;
            break;
        case Binding::pair: {
            auto *group = dynamic_cast<VkPrefGroup *>(item);
            auto *toggle = group ? dynamic_cast<VkPrefToggle *>(group->item(0)) : nullptr;
            auto *text = group ? dynamic_cast<VkPrefText *>(group->item(1)) : nullptr;
            if (!toggle || !text)
                break;
            u32 value = stored;
            if (bool(toggle->getValue()) == b.noneWhenOn)
                value = b.noneWord;
            else if (text->changed() || stored == b.noneWord)
                if (std::string reason = readText(f, text, value); !reason.empty())
                    return reason;
            word |= value;
            i = rowsEnd(rows, i) - 1;
            break;
        }
        case Binding::none:
            break;
        }
    }
    return {};
}

const ItemRow *topRow(const DialogTable &table, const char *name, std::size_t &at) {
    for (std::size_t i = 0; i < table.items.size(); i = rowsEnd(table.items, i))
        if (std::string(table.items[i].name) == name) {
            at = i;
            return &table.items[i];
        }
    return nullptr;
}

} // namespace

const char *const *defaultResourcesOf(const DialogTable &table) {
    struct Lines {
        std::vector<std::string> text;
        std::vector<const char *> lines;
    };
    static std::map<const DialogTable *, std::unique_ptr<Lines>> made;
    std::unique_ptr<Lines> &lines = made[&table];
    if (lines)
        return lines->lines.data();
    lines = std::make_unique<Lines>();
    auto add = [&](const char *name, const char *part, const char *text) {
        if (text)
            lines->text.push_back(std::string("*") + name + part + ".labelString:  " + text);
    };
    if (table.nameColumns > 0) {
        add(titleName, "Label", kind_of(table.kind).title);
        add("dialogName", "Base", "");
        add(nodeNameName, "Label", "Name:");
    }
    for (const ItemRow &row : table.items) {
        add(row.name, "Label", row.label);
        add(row.name, "Base", row.base);
    }
    for (const std::string &line : lines->text)
        lines->lines.push_back(line.c_str());
    lines->lines.push_back(nullptr);
    return lines->lines.data();
}

VkPrefList *makeItems(const DialogTable &table, u32 index) {
    auto *list = new VkPrefList("prefList");
    if (table.nameColumns > 0) {
        auto *title = new VkPrefGroup(titleName, true, false);
        title->addItem(new VkPrefLabel("dialogName"));
        title->addItem(new VkPrefText(nodeNameName, table.nameColumns));
        list->addItem(title);
    }
    std::string reason;
    addItems(list, table, find_record(kind_of(table.kind), index, reason), 0, table.items.size());
    return list;
}

void fillItems(const DialogTable &table, VkPrefItem *list, u32 index) {
    if (!list)
        return;
    std::string reason;
    const TavoKind &kind = kind_of(table.kind);
    RecordWords rec = find_record(kind, index, reason);
    if (!rec.words)
        return;
    u32 nameIndex = rec.at(*kind.nameField());
    if (table.nameColumns > 0 && nameIndex != 0xFFFFFFFF) {
        if (table.traceNodeIndex)
            std::printf("node_index = %d\n", static_cast<int>(index));
        std::string name;
        get_name_string(name, nameIndex);
        if (auto *text = dynamic_cast<VkPrefText *>(list->findItem(nodeNameName)))
            text->setValue(name.c_str());
    }
    fillRows(table, list, rec, 0, table.items.size());
}

std::string applyItems(const DialogTable &table, VkPrefItem *list, u32 index) {
    auto *group = dynamic_cast<VkPrefGroup *>(list);
    if (!group || !group->changed())
        return {};
    std::printf("%s", table.changedLine);
    const TavoKind &kind = kind_of(table.kind);
    std::string reason;
    RecordWords rec = find_record(kind, index, reason);
    if (!rec.words)
        return std::string(kind.word) + "_" + std::to_string(index) + ": " + reason;
    if (table.trace.begin)
        table.trace.begin(list);

    NewWords words;
    const char *newName = nullptr;
    for (int i = 0; i < group->size(); ++i) {
        VkPrefItem *top = group->item(i);
        std::string name = top->name();
        bool stored = false;
        const TavoField *first = nullptr;
        std::size_t at = 0;
        if (name.find(titleName) != std::string::npos) {
            auto *title = dynamic_cast<VkPrefGroup *>(top);
            auto *text = title ? dynamic_cast<VkPrefText *>(title->item(1)) : nullptr;
            if (text && text->changed())
                newName = text->getValue();
        } else if (const ItemRow *row = topRow(table, top->name(), at);
                   row && (row->store == Store::always || (row->store == Store::onChange && top->changed()) ||
                           (row->store == Store::byKind && table.stores && table.stores(list, top, rec)))) {
            stored = true;
            if (std::string refusal = collectRows(table, top, rec, at, rowsEnd(table.items, at), words, first);
                !refusal.empty())
                return refusal;
        }
        if (table.trace.item)
            table.trace.item(top, stored, first ? words.of(*first) : 0);
    }
    // Only the record's fixed part changes here (the name text through set_node_name): an undo
    // step keeps just those words.
    history::touch_words(rec.words, rec.count);
    if (newName) {
        u32 &nameIndex = rec.at(*kind.nameField());
        u32 stored = nameIndex;
        std::string name = newName;
        if (std::string refusal = set_node_name(name, stored); !refusal.empty())
            return refusal;
        nameIndex = stored;
        std::printf("%s%s\n", table.nameTraceLabel, name.c_str());
    }
    std::vector<u32> before(rec.words, rec.words + rec.count);
    for (const auto &[field, word] : words.words)
        rec.at(*field) = word;
    if (table.adjust)
        table.adjust(list, RecordWords{before.data(), before.size()}, rec);
    if (table.trace.end)
        table.trace.end(rec);
    return {};
}

void traceListSize(VkPrefItem *list) {
    auto *group = dynamic_cast<VkPrefGroup *>(list);
    std::printf("%s: %d\n", list->name(), group ? group->size() : 0);
}

namespace {

void traceToggleValue(VkPrefItem *item) {
    if (auto *toggle = dynamic_cast<VkPrefToggle *>(item))
        std::printf("value = %x\n", toggle->getValue());
}

} // namespace

void traceItemToggles(VkPrefItem *top, bool, u32) {
    std::printf("%s\n", top->name());
    traceToggleValue(top);
    if (auto *group = dynamic_cast<VkPrefGroup *>(top))
        for (int i = 0; i < group->size(); ++i)
            traceToggleValue(group->item(i));
}
