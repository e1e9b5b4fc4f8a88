#include "editor/dialogs/node_dialog.h"

#include "tavo/edit/history.h"
#include "tavo/edit/names.h"
#include "tavo/edit/value_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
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

VkPrefItem *makeItem(const ItemRow &row, int columns) {
    switch (row.kind) {
    case ItemKind::group:
        return new VkPrefGroup(row.name, row.horizontal, row.noLabel);
    case ItemKind::radio:
        return new VkPrefRadio(row.name, row.horizontal, row.noLabel);
    case ItemKind::toggle:
        return new VkPrefToggle(row.name, false);
    case ItemKind::text:
        return new VkPrefText(row.name, columns);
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

const TavoField &fieldOf(const DialogTable &table, const Binding &b);

// A text is as wide as the longest value its field's conversion prints, so every value shows
// whole; the row's width is the least. `pair` is the binding of the pair the row is the text of.
int columnsOf(const DialogTable &table, const ItemRow &row, const Binding *pair) {
    const Binding *b = row.bind.kind == Binding::text ? &row.bind : pair;
    if (row.kind != ItemKind::text || !b)
        return row.size;
    return std::max(row.size, value_text_width(fieldOf(table, *b).kind));
}

// Adds the items of rows [from, to) to `group`, nesting at each group row; rows the kind does not
// show for `rec` are left out with what they hold.
void addItems(VkPrefGroup *group, const DialogTable &table, const RecordWords &rec, std::size_t from,
              std::size_t to, const Binding *pair = nullptr) {
    std::span<const ItemRow> rows = table.items;
    for (std::size_t i = from; i < to;) {
        std::size_t next = rowsEnd(rows, i);
        if (table.shows && !table.shows(rows[i], rec)) {
            i = next;
            continue;
        }
        VkPrefItem *item = makeItem(rows[i], columnsOf(table, rows[i], pair));
        if (auto *inner = dynamic_cast<VkPrefGroup *>(item))
            addItems(inner, table, rec, i + 1, next - 1,
                     rows[i].bind.kind == Binding::pair ? &rows[i].bind : nullptr);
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

std::string readText(const TavoField &f, const VkPrefText *text, u32 &word) {
    std::string reason;
    if (parse_value(text->getValue(), f.kind, word, reason))
        return {};
    return std::string(f.name) + ": " + reason;
}

// One item with its row and the field its binding names.
struct Bound {
    const ItemRow &row;
    VkPrefItem *item;
    const TavoField &field;
};

// What a binding kind does: show the record's word in its item, and collect what the item makes
// of the word (`stored` is the word as the record holds it; the kind's bits are added to `word`).
// Collect returns the reason when the item's text is not a value of its field.
struct BindingHandler {
    void (*show)(const Bound &b, u32 word);
    std::string (*collect)(const Bound &b, u32 stored, u32 &word);
};

// A toggle (bits, code): on as its test says; adds its value when on.
template <bool (*on)(const Binding &b, u32 word)>
constexpr BindingHandler toggleHandler = {
    [](const Bound &b, u32 word) {
        if (auto *toggle = dynamic_cast<VkPrefToggle *>(b.item))
            toggle->setValue(on(b.row.bind, word));
    },
    [](const Bound &b, u32, u32 &word) {
        if (auto *toggle = dynamic_cast<VkPrefToggle *>(b.item); toggle && toggle->getValue())
            word |= b.row.bind.value;
        return std::string();
    },
};

bool anyTestBit(const Binding &b, u32 word) {
    return (word & b.test) != 0;
}
bool holdsCode(const Binding &b, u32 word) {
    return (word & b.mask) == b.value;
}

// A text: untouched, it keeps the stored bits ("%g" shows 6 digits of a float).
constexpr BindingHandler textHandler = {
    [](const Bound &b, u32 word) {
        if (auto *text = dynamic_cast<VkPrefText *>(b.item))
            text->setValue(value_text(word, b.field.kind).c_str());
    },
    [](const Bound &b, u32 stored, u32 &word) {
        auto *text = dynamic_cast<VkPrefText *>(b.item);
        u32 value = stored;
        if (text && text->changed())
            if (std::string reason = readText(b.field, text, value); !reason.empty())
                return reason;
        word |= value;
        return std::string();
    },
};

// An option: untouched, it stores the code of the entry it shows, or keeps a code no entry
// stands for (it has no other way back).
constexpr BindingHandler optionHandler = {
    [](const Bound &b, u32 word) {
        if (auto *option = dynamic_cast<VkPrefOption *>(b.item))
            option->setValue(optionEntry(b.row, word));
    },
    [](const Bound &b, u32 stored, u32 &word) {
        if (auto *option = dynamic_cast<VkPrefOption *>(b.item); option && option->changed())
            word |= optionCode(b.row, option->getValue());
        else if (int entry = optionEntryOf(b.row, stored); entry >= 0)
            word |= optionCode(b.row, entry);
        else
            word |= stored & b.row.bind.mask;
        return std::string();
    },
};

// A pair's toggle and text, the group's first and second item.
struct PairItems {
    VkPrefToggle *toggle = nullptr;
    VkPrefText *text = nullptr;
    explicit PairItems(VkPrefItem *item) {
        if (auto *group = dynamic_cast<VkPrefGroup *>(item)) {
            toggle = dynamic_cast<VkPrefToggle *>(group->item(0));
            text = dynamic_cast<VkPrefText *>(group->item(1));
        }
    }
};

// A pair: the "none" word as the toggle, any other as the text; an untouched text keeps the
// stored bits, and a text that showed "none" is read when the toggle is switched away from it.
constexpr BindingHandler pairHandler = {
    [](const Bound &b, u32 word) {
        PairItems p(b.item);
        if (!p.toggle || !p.text)
            return;
        bool none = word == b.row.bind.noneWord;
        p.toggle->setValue(none == b.row.bind.noneWhenOn);
        p.text->setValue(none ? "" : value_text(word, b.field.kind).c_str());
    },
    [](const Bound &b, u32 stored, u32 &word) {
        PairItems p(b.item);
        if (!p.toggle || !p.text)
            return std::string();
        const Binding &bind = b.row.bind;
        u32 value = stored;
        if (bool(p.toggle->getValue()) == bind.noneWhenOn)
            value = bind.noneWord;
        else if (p.text->changed() || stored == bind.noneWord)
            if (std::string reason = readText(b.field, p.text, value); !reason.empty())
                return reason;
        word |= value;
        return std::string();
    },
};

// Indexed by Binding::Kind; `none` has no handler.
constexpr const BindingHandler *handlers[] = {
    nullptr,      &toggleHandler<anyTestBit>, &textHandler, &optionHandler,
    &pairHandler, &toggleHandler<holdsCode>,
};
static_assert(std::size(handlers) == Binding::code + 1, "a handler for every binding kind");

const BindingHandler *handlerOf(const Binding &b) {
    return handlers[b.kind];
}

// Fills the items of rows [from, to) found in `scope`. Items are looked up within their own group,
// so groups may hold items of the same names (one set of toggles per field).
void fillRows(const DialogTable &table, VkPrefItem *scope, const RecordWords &rec, std::size_t from,
              std::size_t to) {
    std::span<const ItemRow> rows = table.items;
    for (std::size_t i = from; i < to; i = rowsEnd(rows, i)) {
        const ItemRow &row = rows[i];
        VkPrefItem *item = scope->findItem(row.name);
        if (row.kind == ItemKind::radio) {
            // One toggle of a radio is on: the choice is the radio's, not each toggle's.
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
        } else if (nests(row)) {
            if (item)
                fillRows(table, item, rec, i + 1, rowsEnd(rows, i) - 1);
        } else if (const BindingHandler *h = handlerOf(row.bind); h && item) {
            const TavoField &f = fieldOf(table, row.bind);
            h->show({row, item, f}, rec.at(f));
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

// Adds what the items of rows [from, to) make of their fields to `out`.
std::string collectRows(const DialogTable &table, VkPrefItem *top, const RecordWords &rec, std::size_t from,
                        std::size_t to, NewWords &out, const TavoField *&first) {
    std::span<const ItemRow> rows = table.items;
    for (std::size_t i = from; i < to; i = rowsEnd(rows, i)) {
        const ItemRow &row = rows[i];
        if (nests(row)) {
            if (VkPrefItem *inner = top->findItem(row.name))
                if (std::string reason =
                        collectRows(table, inner, rec, i + 1, rowsEnd(rows, i) - 1, out, first);
                    !reason.empty())
                    return reason;
            continue;
        }
        const BindingHandler *h = handlerOf(row.bind);
        VkPrefItem *item = h ? top->findItem(row.name) : nullptr;
        if (!item)
            continue;
        const TavoField &f = fieldOf(table, row.bind);
        u32 &word = out.of(f);
        if (!first)
            first = &f;
        if (std::string reason = h->collect({row, item, f}, rec.at(f), word); !reason.empty())
            return reason;
    }
    return {};
}

// The top-level row that the item `name` is, as the kind matches names.
const ItemRow *topRow(const DialogTable &table, const char *name, std::size_t &at) {
    for (std::size_t i = 0; i < table.items.size(); i = rowsEnd(table.items, i))
        if (table.is(name, table.items[i].name)) {
            at = i;
            return &table.items[i];
        }
    return nullptr;
}

} // namespace

bool nameMatches(NameMatch mode, const char *name, const char *key) {
    if (!name || !key)
        return false;
    return mode == NameMatch::contains ? std::strstr(name, key) != nullptr : std::strcmp(name, key) == 0;
}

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
        if (nameMatches(table.names.title, name.c_str(), titleName)) {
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
