// The pattern shared by the framed lists (environment, camera, light, object, shape, part, material,
// texture, animation, name): a 24-byte list header, the item size table, the items, the list's own
// blocks; then the dump head, the items' dumps and the warnings.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tavo/tavo.h"

// The texts that differ from list to list (printf formats).
struct ListTexts {
    const char *name;           // the list's name in guard messages, e.g. "EnvList"
    const char *title;          // "---- EnvList ----\n"
    const char *header_line;    // list header size
    const char *size_line;      // list size
    const char *count_line;     // item count
    const char *k_line;         // list maker block length
    const char *u_line;         // list user block length
    const char *table_line;     // item size table line (item number, size)
    const char *item_title;     // (item number)
    const char *list_size_warn; // (size from the file header, the header's list size)
    const char *sum_warn;       // text before the "%d != %d + 4*%d" terms
    const char *item_size_warn; // (table entry, item size field)
    const char *index_warn;     // (item number, own-index field)
};

// The six words of any list header, by meaning.
struct ListHead {
    u32 tag;
    u32 header_size;
    u32 list_size;
    u32 count;
    u32 k_len;
    u32 u_len;
};

template <class H0> ListHead list_head(const H0 &h0) {
    static_assert(sizeof(H0) == sizeof(ListHead) && is_word_record<H0>);
    ListHead lh;
    std::memcpy(&lh, &h0, sizeof lh);
    return lh;
}

// Reads a maker and a user block (each only when its length is non-zero). The older rules read no
// block of an item or a list here: item blocks not at all, list blocks with the item size table.
void read_blocks(TavoReader &rd, u32 k_len, u32 u_len, ExtBlock &k_ext, ExtBlock &u_ext);

// The older rules take a list's own blocks to lie directly after its item size table, and step over
// them there without keeping them.
void step_over_older_list_blocks(TavoReader &rd, const ListHead &lh);

// Reads the list header and checks its tag through checktag, then the item size table (guarded by
// safe_malloc(4, ...) when guard_table). Returns the header's words.
template <class H0>
ListHead read_list_header(TavoReader &rd, const ListTexts &tx, u32 size, u32 list_tag, H0 &h0,
                          std::vector<u32> &table, bool guard_table) {
    rd.record(h0);
    ListHead lh = list_head(h0);
    checktag(rd, lh.tag, list_tag);
    if (guard_table)
        safe_malloc(rd, 4, size, lh.count, tx.name, rd.list());
    table = rd.words(lh.count);
    step_over_older_list_blocks(rd, lh);
    return lh;
}

// Room for the items of a list without trusting its count: no more slots than items of at least
// min_item_bytes could fit in what is left of the list.
template <class Item>
void reserve_items(TavoReader &rd, std::vector<Item> &items, u32 count, std::size_t min_item_bytes) {
    items.clear();
    items.reserve(std::min<std::size_t>(count, rd.remaining() / min_item_bytes));
}

// "KOR_EXT" and "USER_EXT" dumps of the non-empty blocks.
void print_blocks(DumpOut &out, const ExtBlock &k_ext, const ExtBlock &u_ext);

// Title, the six head lines, the table lines, the list blocks and the separator line. With
// table_first (the name list under the older rules) the table lines come before the two length lines.
void print_list_head(DumpOut &out, const ListTexts &tx, const ListHead &lh, const std::vector<u32> &table,
                     const ListExt &ext, bool table_first = false);

// The head of a list whose wrong list tag is not fatal (shape, texture image): begins the list and
// reads its header. On another tag nothing more is read: the two messages go out, the dump shows the
// head alone with no warnings, the list's bytes stay in `ext` for the writer, and false is returned.
template <class H0>
bool begin_tagged_list(TavoReader &rd, const ListTexts &tx, u32 size, u32 list_tag, const char *what, H0 &h0,
                       const std::vector<u32> &table, ListExt &ext, ListHead &lh) {
    rd.begin_list(size, tx.name);
    rd.record(h0);
    lh = list_head(h0);
    if (lh.tag == list_tag)
        return true;
    rd.error("irregular tag ! %8x\n", lh.tag);
    rd.error("data error. (%s list)\n", what);
    rd.end_list(ext.unread, false);
    print_list_head(rd.out, tx, lh, table, ext);
    return false;
}

// The list size warning and the sum warning.
void print_list_warnings(DumpOut &out, const ListTexts &tx, u32 size, const ListHead &lh,
                         const std::vector<u32> &table);

// The item size warning and the index warning of item i.
void print_item_warnings(DumpOut &out, const ListTexts &tx, u32 i, u32 table_entry, u32 item_size,
                         u32 item_index);

// The usual item identity warning: "(Env %d)Some of number/size is incorrect. " then
// "%d != %d + %d + %d\n" (size field, fixed size, maker length, user length).
void print_fixed_identity_warning(DumpOut &out, const char *text, u32 i, u32 item_size, u32 fixed, u32 k_len,
                                  u32 u_len);

// Word n of a record (0: the tag; 1 and 2: own index and size in environment and camera items).
template <class R> u32 record_word(const R &rec, std::size_t n) {
    static_assert(is_word_record<R>);
    u32 w;
    std::memcpy(&w, reinterpret_cast<const char *>(&rec) + 4 * n, 4);
    return w;
}
template <class R> u32 record_tag(const R &rec) {
    return record_word(rec, 0);
}

// Items made of a fixed part `h` (tag first) followed by the two blocks: environment and camera.
template <class Item>
void read_plain_items(TavoReader &rd, std::vector<Item> &items, u32 count, u32 item_tag) {
    reserve_items(rd, items, count, sizeof(Item::h));
    for (u32 i = 0; i < count; ++i) {
        Item &it = items.emplace_back();
        rd.record(it.h);
        checktag(rd, record_tag(it.h), item_tag);
        read_blocks(rd, it.h.korvane_extension_block_size, it.h.user_extension_block_size, it.k_ext,
                    it.u_ext);
    }
}

// A whole list of plain items (environment, camera): read, dump head, items, warnings.
struct PlainList {
    const ListTexts &tx;
    u32 list_tag;
    u32 item_tag;
    const char *identity_warn; // "(Env %d)Some of number/size is incorrect. "
};

template <class H0, class Item, class PrintItem>
int check_plain_list(TavoReader &rd, u32 size, const PlainList &pl, H0 &h0, std::vector<u32> &table,
                     std::vector<Item> &items, ListExt &ext, PrintItem print_item) {
    if (size == 0)
        return 0;
    rd.begin_list(size, pl.tx.name);
    ListHead lh = read_list_header(rd, pl.tx, size, pl.list_tag, h0, table, true);
    read_plain_items(rd, items, lh.count, pl.item_tag);
    read_blocks(rd, lh.k_len, lh.u_len, ext.k_ext, ext.u_ext);
    rd.end_list(ext.unread, true);

    DumpOut &out = rd.out;
    print_list_head(out, pl.tx, lh, table, ext);
    for (u32 i = 0; i < items.size(); ++i) {
        out.printf(pl.tx.item_title, int(i));
        print_item(out, items[i].h);
        print_blocks(out, items[i].k_ext, items[i].u_ext);
    }
    print_list_warnings(out, pl.tx, size, lh, table);
    for (u32 i = 0; i < items.size(); ++i) {
        const auto &h = items[i].h;
        u32 item_size = record_word(h, 2);
        print_item_warnings(out, pl.tx, i, table[i], item_size, record_word(h, 1));
        print_fixed_identity_warning(out, pl.identity_warn, i, item_size, sizeof(h),
                                     h.korvane_extension_block_size, h.user_extension_block_size);
    }
    return 0;
}

// Reads `count` records of `record_size` bytes into `slots`. A slot is a union of the records an item
// may hold, as large as the largest; each record fills the start of its own slot. The guard is the
// records' size in the file, not the slots': a well-formed list of the smaller records must not be
// refused for the slots' extra room. A record size of 0 (a type without records) reads nothing.
template <class Slot>
void read_slotted_records(TavoReader &rd, u32 list_size, u32 record_size, u32 count, const char *list_name,
                          std::vector<Slot> &slots) {
    if (record_size == 0)
        return;
    safe_malloc(rd, record_size, list_size, count, list_name, rd.list());
    rd.need(std::uint64_t(count) * record_size);
    slots.resize(count);
    for (Slot &slot : slots)
        rd.record(slot, record_size);
}

// How the warnings name an item whose records follow its 48-byte header and its records
// ("AnimGroup", "Anim"), and the bytes its size must hold for each record.
struct SlottedItem {
    const char *item;
    const char *record;
    u32 per_record;
};

// The checks of such an item: its size holds at least the header, `per_record` bytes a record and
// its blocks; every record's tag (tag_of(slot)) is the item's kind tag with its type, plus one.
template <class Slot, class TagOf>
void print_slotted_checks(DumpOut &out, const SlottedItem &si, u32 i, u32 item_size, u32 num, u32 k_len,
                          u32 u_len, u32 type, u32 item_tag, const std::vector<Slot> &slots, TagOf tag_of) {
    const std::uint64_t least = 48 + si.per_record * std::uint64_t(num) + k_len + u_len;
    if (item_size < least) {
        out.printf("###### Warning!! ######:(%s %d)Some of number/size is incorrect. ", si.item, int(i));
        out.printf("%d < %d + %d* %d\n", int(item_size), 48, int(si.per_record), int(num));
    }
    const u32 expected = (type | item_tag) + 1;
    for (u32 j = 0; j < slots.size(); ++j) {
        const u32 tag = tag_of(slots[j]);
        if (tag != expected)
            out.printf("###### Warning!! #####:(%s %d:%s %d)irregular tag. type = %0#10x, tag = %0#10x\n",
                       si.item, int(i), si.record, int(j), type, tag);
    }
}
