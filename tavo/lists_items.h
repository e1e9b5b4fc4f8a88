// Reading and dumping shared by the object, shape, part, material, texture, texture image, animation
// and name lists.
#pragma once

#include <cstdint>
#include <vector>

#include "tavo/list_pattern.h"

// Reads up to `count` items in order through read_one(i, item), which returns false for an item
// whose tag is wrong. That item is dropped and no later item is read: `items` then holds exactly
// the items read whole. Returns true when all `count` items were read.
template <class Item, class ReadOne>
bool read_items(TavoReader &rd, std::vector<Item> &items, u32 count, ReadOne read_one) {
    reserve_items(rd, items, count, sizeof(Item::h));
    for (u32 i = 0; i < count; ++i) {
        if (!read_one(i, items.emplace_back())) {
            items.pop_back();
            return false;
        }
    }
    return true;
}

// Where a list's items keep their size field (the own-index field is always word 1).
struct ItemWords {
    u32 size_word; // 2, or 3 where a header size field comes first
};

// The dump of a framed list: its head, every item, the list warnings, then each item's warnings
// (the item size and index warnings, then the list's own item checks).
template <class Item, class PrintItem, class ItemChecks>
void dump_list(DumpOut &out, const ListTexts &tx, ItemWords iw, u32 size, const ListHead &lh,
               const std::vector<u32> &table, const ListExt &ext, const std::vector<Item> &items,
               PrintItem print_item, ItemChecks item_checks) {
    print_list_head(out, tx, lh, table, ext);
    for (u32 i = 0; i < items.size(); ++i)
        print_item(out, i, items[i]);
    print_list_warnings(out, tx, size, lh, table);
    for (u32 i = 0; i < items.size(); ++i) {
        const auto &h = items[i].h;
        print_item_warnings(out, tx, i, table[i], record_word(h, iw.size_word), record_word(h, 1));
        item_checks(out, i, items[i]);
    }
}

// A list whose list tag goes through checktag (object, part, material, texture, animation).
struct FramedList {
    const ListTexts &tx;
    u32 list_tag;
    bool guard_table; // the item size table through safe_malloc(4, ...)
    ItemWords iw;
};

// The whole list pattern: header and size table, the items (read_one(i, item) returns false for an
// item with a wrong tag, which ends the parsing), the list's blocks when every item was read, then
// the dump. Returns false when the parsing ended early.
template <class H0, class Item, class ReadOne, class PrintItem, class ItemChecks>
bool check_framed_list(TavoReader &rd, u32 size, const FramedList &fl, H0 &h0, std::vector<u32> &table,
                       std::vector<Item> &items, ListExt &ext, ReadOne read_one, PrintItem print_item,
                       ItemChecks item_checks) {
    rd.begin_list(size, fl.tx.name);
    ListHead lh = read_list_header(rd, fl.tx, size, fl.list_tag, h0, table, fl.guard_table);
    bool parsed = read_items(rd, items, lh.count, read_one);
    if (parsed)
        read_blocks(rd, lh.k_len, lh.u_len, ext.k_ext, ext.u_ext);
    rd.end_list(ext.unread, parsed);
    dump_list(rd.out, fl.tx, fl.iw, size, lh, table, ext, items, print_item, item_checks);
    return parsed;
}

// The identity warning of an item with one array of words: "(Shape %d)Some of number/size is
// incorrect. " then "%d != %d + 4*%d + %d + %d\n" (size field, fixed size, count, maker, user).
void print_array_identity_warning(DumpOut &out, const char *text, u32 i, u32 item_size, u32 fixed, u32 count,
                                  u32 k_len, u32 u_len);
