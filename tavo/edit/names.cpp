/*
 * Keeps the texts of the name list and the sizes that count them in step. set_node_name is the
 * main path: it checks everything that can refuse, packs the text with set_name_string, lets
 * addTavoNode append a record if none was given, then replaces the text and passes the byte
 * difference to add_bytes. Reading goes through name_text, which record_name_of_node reaches by
 * way of the node's record. All of them work on the global tables, and changes are announced to
 * history before they are made.
 */
#include "tavo/edit/names.h"

#include "tavo/edit/history.h"
#include "tavo/edit/kinds.h"

#include "tavo/tables.h"

#include <charconv>
#include <cstdio>

namespace {

constexpr u32 list_header_bytes = 24; // the list header's six words
constexpr u32 name_header_bytes = 16; // a name record's four words

// Bytes a record's text occupies in the file: its stated length rounded up to whole words, as the
// reader and writer count it (names are not always stored with word-rounded lengths).
u32 stored_text_bytes(const Name_area0 &h) {
    // A name_size of 23 with a 16-byte header states 7 text bytes, which occupy 8 in the file.
    return 4 * ((h.name_size - h.name_header_size + 3) / 4);
}

// Gives the reason why the name list cannot be edited, or an empty string when it can. Both
// editing functions ask this before they change anything.
std::string list_refusal() {
    NameListHeader &lh = tavo_tables.namelh;
    if (!tavo_tables.namel.unread.whole.empty())
        return "the name list was damaged and is kept as read; names cannot be changed";
    // A file without a name list passes, because addTavoNode builds the header first. Otherwise
    // the count, the size table and the records must agree, since one index is used for both
    // arrays.
    if (tavo_tables.fh.name_list_num != 0 && (lh.h0.name_num != tavo_tables.tavoname.size() ||
                                              lh.name_num_byte.size() != tavo_tables.tavoname.size()))
        return "the name list holds fewer names than it counts; names cannot be changed";
    return {};
}

// Three sizes cover the name list's bytes and have to move together. A negative delta works
// through unsigned wraparound: -4 becomes 0xFFFFFFFC, and adding that takes 4 away.
void add_bytes(int delta) {
    TavoTables &t = tavo_tables;
    history::touch(t.fh);
    history::touch(t.namelh.h0);
    t.fh.file_size += u32(delta);
    t.fh.name_list_num += u32(delta);
    t.namelh.h0.name_list_size += u32(delta);
}

} // namespace

int set_name_string(std::string &name, std::vector<char> &words) {
    for (char &c : name)
        if (c == ' ' || c == '\t')
            c = '_';
    // Rounds up to whole words: "wheel" has 5 characters, so it takes 2 words, 8 bytes with three
    // zeros at the end.
    std::size_t count = (name.size() + 3) / 4;
    words.assign(4 * count, '\0');
    std::copy(name.begin(), name.end(), words.begin());
    return static_cast<int>(count);
}

bool get_name_string(std::string &dst, u32 index) {
    std::printf("index = %d\n", static_cast<int>(index));
    return name_text(dst, index);
}

bool name_text(std::string &dst, u32 index) {
    dst.clear();
    if (index >= tavo_tables.tavoname.size() || !tavo_tables.namel.unread.whole.empty())
        return false;
    const Name_area &n = tavo_tables.tavoname[index];
    // The stated length is capped by the bytes held, so a name_size that is too large, or smaller
    // than the header and wrapped around, cannot read past the text.
    std::size_t length = std::min<std::size_t>(u32(n.h.name_size - n.h.name_header_size), n.node_name.size());
    dst.assign(n.node_name.data(), length);
    // A text shorter than its stated length ends at its first zero byte.
    dst.resize(std::min(dst.size(), dst.find('\0')));
    return true;
}

std::string record_name_of_node(std::string_view node) {
    std::size_t underscore = node.find('_');
    const TavoKind *kind = underscore == std::string_view::npos ? nullptr : kind_of_word(node.substr(0, underscore));
    if (!kind || !kind->nameField())
        return {};
    u32 index = 0;
    std::string_view digits = node.substr(underscore + 1);
    // Only a missing or overflowing number gives up here; the index itself is checked by
    // find_record below.
    if (digits.empty() || std::from_chars(digits.data(), digits.data() + digits.size(), index).ec != std::errc{})
        return {};
    std::string reason, text;
    RecordWords record = find_record(*kind, index, reason);
    if (record.words && name_text(text, record.at(*kind->nameField())))
        return text;
    return {};
}

u32 addTavoNode(u32 tag) {
    if (tag != NAME_TAG || !list_refusal().empty())
        return 0xFFFFFFFF;
    TavoTables &t = tavo_tables;
    history::touch(t.fh);
    // These three tables are about to be replaced whole, so they are kept whole before the reset.
    if (t.fh.name_list_num == 0) {
        history::touch(t.namelh);
        history::touch(t.namel);
        history::touch(t.tavoname);
        // A file without names has no list header either: set it up, empty, before the first name.
        t.namelh = {};
        t.namelh.h0.name_list_tag = NAME_LIST_TAG;
        t.namelh.h0.name_list_header_size = list_header_bytes;
        t.namel = {};
        t.tavoname.clear();
        t.fh.file_size += list_header_bytes;
        t.fh.name_list_num = list_header_bytes;
        t.namelh.h0.name_list_size = list_header_bytes;
    }
    u32 index = u32(t.tavoname.size());
    Name_area n{};
    n.h.name_tag = NAME_TAG;
    n.h.this_name_index = index;
    n.h.name_header_size = name_header_bytes;
    // The empty record still carries one zero word of text, which makes it 20 bytes. set_node_name
    // later counts its difference from these 4 text bytes.
    n.h.name_size = name_header_bytes + 4;
    n.node_name.assign(4, '\0');
    history::touch_length(t.tavoname);
    history::touch_length(t.namelh.name_num_byte);
    history::touch(t.namelh.h0);
    t.tavoname.push_back(n);
    t.namelh.name_num_byte.push_back(n.h.name_size);
    t.namelh.h0.name_num += 1;
    // The list grows by the record and by its 4-byte entry in the size table, 24 bytes in all.
    // name_num_byte has its own line above, as add_bytes does not reach it.
    add_bytes(4 + int(n.h.name_size));
    return index;
}

// The refusals for length, list state and index all come before the first change. A new record is
// added only after them, so a refused name leaves no empty record behind.
std::string set_node_name(std::string &name, u32 &index) {
    if (name.size() > name_length_max)
        return "a name is at most " + std::to_string(name_length_max) + " characters long";
    if (std::string refusal = list_refusal(); !refusal.empty())
        return refusal;
    if (index != 0xFFFFFFFF && index >= tavo_tables.tavoname.size())
        return "name index " + std::to_string(index) + " is beyond the name list (" +
               std::to_string(tavo_tables.tavoname.size()) + " names)";
    std::vector<char> words;
    int count = set_name_string(name, words);
    u32 at = index;
    if (at == 0xFFFFFFFF) {
        at = addTavoNode(NAME_TAG);
        if (at == 0xFFFFFFFF)
            return "no name record could be added";
    }
    // The name table grows with new names, so its records are kept by index.
    history::touch(tavo_tables.tavoname, at);
    history::touch(tavo_tables.namelh.name_num_byte, at);
    Name_area &n = tavo_tables.tavoname[at];
    // For "wheel" in a new record, 8 bytes replace 4, so delta is 4 and name_size becomes 24. This
    // must be worked out before name_size is overwritten, because the old length is read from it.
    // An empty name gives -4.
    int delta = 4 * count - int(stored_text_bytes(n.h));
    n.node_name = std::move(words);
    n.h.name_size = n.h.name_header_size + 4 * u32(count);
    tavo_tables.namelh.name_num_byte[at] += u32(delta);
    add_bytes(delta);
    index = at;
    return {};
}
