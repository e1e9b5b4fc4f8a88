/*
 * Reads the variable-length blocks of lists and items, and prints list heads and consistency
 * warnings. The templates in the header read a list first and dump it afterwards, so the printing
 * functions here work on words already held in memory. The warnings only add text to the dump:
 * they compare sizes and indices, change nothing and do not stop the run.
 */
#include "tavo/list_pattern.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

void read_blocks(TavoReader &rd, u32 k_len, u32 u_len, ExtBlock &k_ext, ExtBlock &u_ext) {
    // Returning here, like a zero length, leaves both outputs as the caller passed them.
    if (rd.rules.older)
        return;
    if (k_len)
        k_ext = rd.bytes(k_len);
    if (u_len)
        u_ext = rd.bytes(u_len);
}

void step_over_older_list_blocks(TavoReader &rd, const ListHead &lh) {
    // Widened before adding: two lengths of 0x80000000 would wrap to 0 in 32 bits and skip
    // nothing.
    if (rd.rules.older)
        rd.skip(std::uint64_t(lh.k_len) + lh.u_len);
}

void print_blocks(DumpOut &out, const ExtBlock &k_ext, const ExtBlock &u_ext) {
    if (!k_ext.empty())
        printlist(out, k_ext, u32(k_ext.size()), "KOR_EXT");
    if (!u_ext.empty())
        printlist(out, u_ext, u32(u_ext.size()), "USER_EXT");
}

// The item size table lines, "%d %8d\n" and its variants ("%8d" first, " bytes" after): a large list
// has a line per item, so the format is taken apart once and the lines are built without printf.
static void print_table_lines(DumpOut &out, const char *fmt, const std::vector<u32> &table) {
    std::string_view f(fmt);
    bool wide = f.starts_with("%8d %8d");
    // The tail is what follows the two numbers: "%d %8d bytes\n" has a 6-character start and
    // leaves " bytes\n". The min keeps substr from throwing on a shorter format.
    std::string_view tail = f.substr(std::min<std::size_t>(f.size(), wide ? 7 : 6));
    // An unknown start, or another % in the tail, needs real formatting and goes through printf.
    if ((!wide && !f.starts_with("%d %8d")) || tail.find('%') != std::string_view::npos) {
        for (std::size_t i = 0; i < table.size(); ++i)
            out.printf(fmt, int(i), int(table[i]));
        return;
    }
    char number[12];
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (wide)
            out.dec8(u32(i));
        else
            out.put(std::string_view(number,
                                     std::size_t(std::to_chars(number, number + 12, int(i)).ptr - number)));
        out.put(' ');
        out.dec8(table[i]);
        out.put(tail);
    }
}

void print_list_head(DumpOut &out, const ListTexts &tx, const ListHead &lh, const std::vector<u32> &table,
                     const ListExt &ext, bool table_first) {
    out.put(tx.title);
    out.hex10(lh.tag);
    out.put('\n');
    out.printf(tx.header_line, int(lh.header_size));
    out.printf(tx.size_line, int(lh.list_size));
    out.printf(tx.count_line, int(lh.count));
    auto table_lines = [&] { print_table_lines(out, tx.table_line, table); };
    if (table_first)
        table_lines();
    out.printf(tx.k_line, int(lh.k_len));
    out.printf(tx.u_line, int(lh.u_len));
    if (!table_first)
        table_lines();
    print_blocks(out, ext.k_ext, ext.u_ext);
    // Depends on the blocks kept, not on the lengths: read_blocks keeps none under the older
    // rules, so non-zero lengths can appear above without this line.
    if (!ext.k_ext.empty() || !ext.u_ext.empty())
        out.put("-----------------\n");
}

void print_list_warnings(DumpOut &out, const ListTexts &tx, u32 size, const ListHead &lh,
                         const std::vector<u32> &table) {
    if (size != lh.list_size)
        out.printf(tx.list_size_warn, int(size), int(lh.list_size));
    // Summed in 64 bits: a wrapped 32-bit sum could make a broken list look consistent.
    std::uint64_t sum = 24 + 4 * std::uint64_t(lh.count) + lh.k_len + lh.u_len;
    // Two items of 40 and 52 bytes without list blocks give 24 + 8 + 92 = 124, which must equal
    // the size passed in, not the header's own list size.
    for (u32 v : table)
        sum += v;
    if (sum == size)
        return;
    out.put(tx.sum_warn);
    out.printf("%d != %d + 4*%d", int(size), 24, int(lh.count));
    for (u32 v : table)
        out.printf(" + %d", int(v));
    out.printf(" + %d + %d\n", int(lh.k_len), int(lh.u_len));
}

void print_item_warnings(DumpOut &out, const ListTexts &tx, u32 i, u32 table_entry, u32 item_size,
                         u32 item_index) {
    if (table_entry != item_size)
        out.printf(tx.item_size_warn, int(table_entry), int(item_size));
    if (item_index != i)
        out.printf(tx.index_warn, int(i), int(item_index));
}

void print_fixed_identity_warning(DumpOut &out, const char *text, u32 i, u32 item_size, u32 fixed, u32 k_len,
                                  u32 u_len) {
    // In 32 bits, a fixed size of 48 and a length of 0xfffffff0 would wrap to 32 and match an item
    // size of 32.
    if (std::uint64_t(item_size) == std::uint64_t(fixed) + k_len + u_len)
        return;
    out.printf(text, int(i));
    // The terms print as signed numbers, so that length shows as -16.
    out.printf("%d != %d + %d + %d\n", int(item_size), int(fixed), int(k_len), int(u_len));
}
