/*
 * Checks an item's size in 64 bits, because 4 times a count of 0x40000000 would wrap to 0 in 32.
 */
#include "tavo/lists_items.h"

void print_array_identity_warning(DumpOut &out, const char *text, u32 i, u32 item_size, u32 fixed, u32 count,
                                  u32 k_len, u32 u_len) {
    if (item_size == std::uint64_t(fixed) + 4 * std::uint64_t(count) + k_len + u_len)
        return;
    out.printf(text, int(i));
    out.printf("%d != %d + 4*%d + %d + %d\n", int(item_size), int(fixed), int(count), int(k_len), int(u_len));
}
