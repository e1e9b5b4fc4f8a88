#include "tests/support/scene_check.h"

#include <algorithm>

namespace sb {

namespace {

// Offset of the size field in an item of each framed list; names have none that equals the
// table entry (their size counts the text without its padding).
uint32_t itemSizeField(ListKind kind) {
    switch (kind) {
    case ListKind::Light:
    case ListKind::Tex:
    case ListKind::TexImg:
    case ListKind::Anim:
        return 12;
    case ListKind::Env:
    case ListKind::Cam:
    case ListKind::Obj:
    case ListKind::Shape:
    case ListKind::Part:
    case ListKind::Mat:
        return 8;
    default:
        return 0;
    }
}

bool framed(ListKind kind) {
    return itemSizeField(kind) != 0 || kind == ListKind::Name;
}

uint32_t listOffset(const Bytes &f, ListKind kind) {
    uint32_t at = get32(f, FH::file_header_num);
    for (int k = 0; k < static_cast<int>(kind); ++k)
        at += get32(f, headerSizeField(static_cast<ListKind>(k)));
    return at;
}

std::string checkList(const Bytes &f, ListKind kind) {
    std::string name = listName(kind);
    uint32_t base = listOffset(f, kind);
    uint32_t size = get32(f, headerSizeField(kind));
    if (size < LH::fixed_size)
        return name + ": shorter than its header";
    if (get32(f, base) != listTag(kind))
        return name + ": list tag";
    if (get32(f, base + LH::list_size) != size)
        return name + ": list size field differs from the file header";
    uint32_t n = get32(f, base + LH::num);
    if (n > (size - LH::fixed_size) / 4)
        return name + ": count beyond the list";
    uint64_t total = LH::fixed_size + 4ull * n + get32(f, base + 16) + get32(f, base + 20);
    std::vector<uint32_t> items = itemOffsets(f, kind);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t entry = get32(f, base + LH::fixed_size + 4 * i);
        total += entry;
        if (i >= items.size() || items[i] + std::max(8u, itemSizeField(kind) + 4) > base + size)
            return name + ": item " + std::to_string(i) + " beyond the list";
        if (get32(f, items[i]) != (listTag(kind) | 0x100))
            return name + ": item " + std::to_string(i) + " tag";
        if (get32(f, items[i] + 4) != i)
            return name + ": item " + std::to_string(i) + " own index";
        if (itemSizeField(kind) && get32(f, items[i] + itemSizeField(kind)) != entry)
            return name + ": item " + std::to_string(i) + " size field differs from the table";
    }
    if (total != size)
        return name + ": list size " + std::to_string(size) + " != sum " + std::to_string(total);
    return "";
}

std::string checkScene(const Bytes &f) {
    uint32_t base = get32(f, FH::file_header_num);
    uint32_t size = get32(f, FH::scene_list_num);
    if (size < SceneF::fixed_size)
        return "SceneList: shorter than its header";
    if (get32(f, base) != listTag(ListKind::Scene))
        return "SceneList: tag";
    uint64_t want = get32(f, base + SceneF::scene_header_size);
    for (uint32_t field = SceneF::scene_obj_link_num; field < SceneF::fixed_size; field += 4)
        want += field < SceneF::korvane_extension_block_size ? 4ull * get32(f, base + field)
                                                             : get32(f, base + field);
    if (get32(f, base + SceneF::scene_size) != size || want != size)
        return "SceneList: sizes do not add up";
    return "";
}

} // namespace

std::vector<uint32_t> itemOffsets(const Bytes &f, ListKind kind) {
    std::vector<uint32_t> items;
    uint32_t size = get32(f, headerSizeField(kind));
    if (!framed(kind) || size < LH::fixed_size)
        return items;
    uint32_t base = listOffset(f, kind);
    uint32_t n = get32(f, base + LH::num);
    uint64_t at = base + LH::fixed_size + 4ull * n;
    for (uint32_t i = 0; i < n && at + 8 <= f.size() && base + LH::fixed_size + 4 * (i + 1) <= f.size();
         ++i) {
        items.push_back(static_cast<uint32_t>(at));
        at += get32(f, base + LH::fixed_size + 4 * i);
        // A texture image's table entry stops before its own blocks.
        if (kind == ListKind::TexImg && items.back() + TexImgF::fixed_size <= f.size())
            at += uint64_t(get32(f, items.back() + 16)) + get32(f, items.back() + 20);
    }
    return items;
}

std::string firstInconsistency(const Bytes &f) {
    if (f.size() < FH::fixed_size)
        return "shorter than a file header";
    if (get32(f, FH::file_size) != f.size())
        return "file_size " + std::to_string(get32(f, FH::file_size)) + " != " + std::to_string(f.size());
    uint64_t sum = get32(f, FH::file_header_num);
    if (sum != FH::fixed_size + uint64_t(get32(f, FH::korvane_extension_block_size)) +
                   get32(f, FH::user_extension_block_size))
        return "file_header_num";
    for (int k = 0; k < kListKinds; ++k)
        sum += get32(f, headerSizeField(static_cast<ListKind>(k)));
    if (sum != f.size())
        return "sum of list sizes " + std::to_string(sum) + " != " + std::to_string(f.size());
    if (std::string problem = checkScene(f); !problem.empty())
        return problem;
    for (int k = 0; k < kListKinds; ++k) {
        ListKind kind = static_cast<ListKind>(k);
        if (!framed(kind) || get32(f, headerSizeField(kind)) == 0)
            continue;
        std::string problem = checkList(f, kind);
        if (!problem.empty())
            return problem;
    }
    return "";
}

} // namespace sb
