// The writer's primitives: records, word arrays and byte blocks out to the open file, big-endian.
//
// Every piece is written with the length its count or size field gives, never with the length of the
// vector that holds it: the file then agrees with its own size fields even when a table was edited
// carelessly. A vector shorter than its field is padded with zero bytes; a longer one is cut.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "tavo/bytes.h"
#include "tavo/tavo.h"

// Hands n bytes to the file; a short write marks the writer failed and later writes are skipped.
void put_bytes(TavoWriter &w, const void *data, std::size_t n);

// Exactly len bytes: the block's bytes, then zeros.
void put_block(TavoWriter &w, std::span<const std::uint8_t> block, std::uint64_t len);

// Exactly count big-endian words of a host-order word array (u32 or float), then zero words.
void put_word_array(TavoWriter &w, const void *words, std::size_t have, std::uint64_t count);

template <class T> void put_words(TavoWriter &w, const std::vector<T> &v, std::uint64_t count) {
    static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<T>);
    put_word_array(w, v.data(), v.size(), count);
}

// The first nbytes of a word record (a 36-byte directional light record from its 44-byte slot).
template <class T> void put_record(TavoWriter &w, const T &rec, std::size_t nbytes = sizeof(T)) {
    static_assert(is_word_record<T>);
    std::uint8_t buf[sizeof(T)];
    nbytes = std::min(nbytes, sizeof(T));
    store_words(buf, &rec, nbytes);
    put_bytes(w, buf, nbytes);
}

// An item's or a list's maker and user blocks, with the lengths of its fields; the older rules write
// no extension block at all.
void put_ext(TavoWriter &w, u32 k_len, const ExtBlock &k_ext, u32 u_len, const ExtBlock &u_ext);

// A list of the common framing: list header, item size table, count items (an item the table does
// not hold is written as a zeroed record), the list's blocks, the bytes after its contents. A list
// whose reading stopped early is written as the bytes read. Nothing at all when size is 0.
template <class ListHeaderT, class Item, class WriteItem>
void put_framed_list(TavoWriter &w, u32 size, const ListHeaderT &lh, const std::vector<u32> &table,
                     const std::vector<Item> &items, const ListExt &ext, WriteItem write_item) {
    if (size == 0)
        return;
    if (!ext.unread.whole.empty()) {
        put_block(w, ext.unread.whole, size);
        return;
    }
    static_assert(sizeof(lh.h0) == 24 && is_word_record<decltype(lh.h0)>);
    u32 head[6];
    std::memcpy(head, &lh.h0, sizeof head);
    const u32 count = head[3];
    put_record(w, lh.h0);
    put_words(w, table, count);
    static const Item empty{};
    for (u32 i = 0; i < count && !w.failed; ++i)
        write_item(w, i < items.size() ? items[i] : empty);
    put_ext(w, head[4], ext.k_ext, head[5], ext.u_ext);
    put_bytes(w, ext.unread.rest.data(), ext.unread.rest.size());
}
