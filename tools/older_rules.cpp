#include "tools/older_rules.h"

#include <cstdio>
#include <cstring>

namespace {

bool nonzero(u32 k_len, u32 u_len) {
    return k_len != 0 || u_len != 0;
}

// The list header's two lengths (the last two of its six words) and every item's.
template <class ListHeaderT, class Item>
bool list_has_blocks(const ListHeaderT &lh, const std::vector<Item> &items) {
    u32 head[6];
    static_assert(sizeof(lh.h0) == sizeof head);
    std::memcpy(head, &lh.h0, sizeof head);
    if (nonzero(head[4], head[5]))
        return true;
    for (const Item &it : items)
        if (nonzero(it.h.korvane_extension_block_size, it.h.user_extension_block_size))
            return true;
    return false;
}

} // namespace

bool has_extension_blocks(const TavoTables &t) {
    // Name items have no blocks; the texture image list travels as raw bytes with its blocks inside.
    static const std::vector<Env_area> no_items;
    return nonzero(t.fh.korvane_extension_block_size, t.fh.user_extension_block_size) ||
           nonzero(t.sh.korvane_extension_block_size, t.sh.user_extension_block_size) ||
           list_has_blocks(t.elh, t.env) || list_has_blocks(t.camlh, t.cam) ||
           list_has_blocks(t.llh, t.light) || list_has_blocks(t.objlh, t.obj) ||
           list_has_blocks(t.shplh, t.shape) || list_has_blocks(t.partlh, t.part) ||
           list_has_blocks(t.matlh, t.mat) || list_has_blocks(t.texlh, t.tex) ||
           list_has_blocks(t.animlh, t.animg) || list_has_blocks(t.namelh, no_items);
}
