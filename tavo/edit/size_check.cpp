// The size identities walked over a file's bytes (size_check.h). Offsets come from the record
// structs, which have the file layout word for word.
#include "tavo/edit/size_check.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "tavo/records.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

// Describes one list of the file for the checks below. Rows are looked up by the TavoList value,
// so their order must match that enumeration.
struct ListShape {
    const char *name;
    std::uint32_t tag;        // list tag; items carry tag | 0x100
    std::uint32_t size_field; // offset of the list's size in the file header
    // Offset of the item size field that equals the table entry; 0 when the list has none (raw lists,
    // and names, whose size counts the text without its padding).
    std::uint32_t item_size;
    bool items; // a list header, a size table and items of its own
};

// clang-format off
#define SIZE(f) std::uint32_t(offsetof(File_header, f))
// The row order is also the order of the lists in the file, because list_offset finds a list by
// adding up the sizes of the rows before it. A row in the wrong place would shift each list after
// it.
constexpr ListShape lists[] = {
    {"SceneList",  SCENE_HEADER_TAG, SIZE(scene_list_num),   0,  false},
    {"EnvList",    ENV_LIST_TAG,     SIZE(env_list_num),     8,  true},
    {"CamList",    CAM_LIST_TAG,     SIZE(cam_list_num),     8,  true},
    {"LightList",  LIGHT_LIST_TAG,   SIZE(light_list_num),   12, true},
    {"ObjList",    OBJ_LIST_TAG,     SIZE(obj_list_num),     8,  true},
    {"ShapeList",  SHAPE_LIST_TAG,   SIZE(shape_list_num),   8,  true},
    {"VtxList",    0,                SIZE(vtx_list_num),     0,  false},
    {"TriList",    0,                SIZE(tri_list_num),     0,  false},
    {"ColorList",  0,                SIZE(color_list_num),   0,  false},
    {"VectorList", 0,                SIZE(vector_list_num),  0,  false},
    {"StList",     0,                SIZE(st_list_num),      0,  false},
    {"PartList",   PART_LIST_TAG,    SIZE(part_list_num),    8,  true},
    {"MatList",    MAT_LIST_TAG,     SIZE(mat_list_num),     8,  true},
    {"TexList",    TEX_LIST_TAG,     SIZE(tex_list_num),     12, true},
    {"TexImgList", TEX_IMG_LIST_TAG, SIZE(tex_img_list_num), 12, true},
    {"AnimList",   ANIM_LIST_TAG,    SIZE(anim_list_num),    12, true},
    {"CollList",   0,                SIZE(coll_list_num),    0,  false},
    {"SwitchList", 0,                SIZE(switch_list_num),  0,  false},
    {"NameList",   NAME_LIST_TAG,    SIZE(name_list_num),    0,  true},
};
#undef SIZE
// clang-format on
static_assert(std::size(lists) == tavo_list_count);

// Every list header has the layout of this one: tag, header size, list size, count, two block lengths.
using ListHeader = ObjListHeader0;
constexpr std::uint32_t list_fixed = sizeof(ListHeader);
constexpr std::uint32_t list_size_at = offsetof(ListHeader, obj_list_size);
constexpr std::uint32_t list_count_at = offsetof(ListHeader, obj_num);
constexpr std::uint32_t list_k_ext_at = offsetof(ListHeader, korvane_extension_block_size);
constexpr std::uint32_t list_u_ext_at = offsetof(ListHeader, user_extension_block_size);

// Reads a big-endian word: the bytes 00 00 01 2C give 300. A word that does not lie wholly inside
// the file reads as 0, so callers can follow damaged offsets without reading out of bounds.
std::uint32_t get32(Bytes f, std::uint64_t at) {
    if (at + 4 > f.size())
        return 0;
    return std::uint32_t(f[at]) << 24 | std::uint32_t(f[at + 1]) << 16 | std::uint32_t(f[at + 2]) << 8 |
           f[at + 3];
}

std::uint32_t list_size(Bytes f, TavoList l) {
    return get32(f, lists[int(l)].size_field);
}

// With a file header of 100 bytes, a scene of 60 and an empty environment list, the camera list
// starts at 160. The sum is 64 bits wide, so large damaged sizes do not wrap.
std::uint64_t list_offset(Bytes f, TavoList l) {
    std::uint64_t at = get32(f, offsetof(File_header, file_header_num));
    for (int k = 0; k < int(l); ++k)
        at += list_size(f, TavoList(k));
    return at;
}

// Checks one list that has items: first its header, then each item against its table entry, and
// finally the sum of the parts against the stated size. The caller skips raw and empty lists,
// which would fail the header test.
std::string check_list(Bytes f, TavoList l) {
    const ListShape &shape = lists[int(l)];
    const std::string name = shape.name;
    const std::uint64_t base = list_offset(f, l);
    const std::uint32_t size = list_size(f, l);
    if (size < list_fixed)
        return name + ": shorter than its header";
    if (get32(f, base) != shape.tag)
        return name + ": list tag";
    if (get32(f, base + list_size_at) != size)
        return name + ": list size field differs from the file header";
    const std::uint32_t n = get32(f, base + list_count_at);
    // A list of 40 bytes has 16 after its header, room for at most 4 table entries. The limit also
    // keeps a damaged count from driving the loop below.
    if (n > (size - list_fixed) / 4)
        return name + ": count beyond the list";
    // Starts with the parts that are not items: the header, the size table and the two extension
    // blocks. The loop adds the items.
    std::uint64_t total =
        list_fixed + 4ull * n + get32(f, base + list_k_ext_at) + get32(f, base + list_u_ext_at);
    const std::vector<std::uint32_t> items = list_item_offsets(f, l);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t entry = get32(f, base + list_fixed + 4 * i);
        const std::string item = name + ": item " + std::to_string(i);
        total += entry;
        // The offsets can be fewer than n when the file ends early. Each item needs room for its
        // tag and index, 8 bytes, and for its size field when it has one: with item_size 12 that
        // makes 16 bytes.
        if (i >= items.size() || items[i] + std::max(8u, shape.item_size + 4) > base + size)
            return item + " beyond the list";
        if (get32(f, items[i]) != (shape.tag | 0x100))
            return item + " tag";
        if (get32(f, items[i] + 4) != i)
            return item + " own index";
        if (shape.item_size && get32(f, items[i] + shape.item_size) != entry)
            return item + " size field differs from the table";
    }
    // Two items of 40 and 60 bytes without extension blocks need 24 + 8 + 100 = 132.
    if (total != size)
        return name + ": list size " + std::to_string(size) + " != sum " + std::to_string(total);
    return "";
}

// The scene header's size is its fixed part, its four link lists and its two blocks.
std::string check_scene(Bytes f) {
    const std::uint64_t base = get32(f, offsetof(File_header, file_header_num));
    const std::uint32_t size = list_size(f, TavoList::scene);
    // Ensures that the fields read below are covered by the scene's stated size. A scene size of 0
    // fails here too, so a file must have a scene.
    if (size < sizeof(Scene_header))
        return "SceneList: shorter than its header";
    if (get32(f, base) != SCENE_HEADER_TAG)
        return "SceneList: tag";
    // Walks the last words of the header in order: the link counts stand for 4 bytes per entry,
    // the block lengths after them are already bytes. Counts of 3, 0, 1 and 0 with empty blocks
    // add 16 to the header size. This relies on Scene_header ending with the two block lengths.
    std::uint64_t want = get32(f, base + offsetof(Scene_header, scene_header_size));
    for (std::uint32_t field = offsetof(Scene_header, scene_obj_link_num); field < sizeof(Scene_header);
         field += 4)
        want += field < offsetof(Scene_header, korvane_extension_block_size) ? 4ull * get32(f, base + field)
                                                                             : get32(f, base + field);
    if (get32(f, base + offsetof(Scene_header, scene_size)) != size || want != size)
        return "SceneList: sizes do not add up";
    return "";
}

} // namespace

// Finds where each item starts by stepping through the size table. Raw lists, and lists too short
// for a header, give an empty result.
std::vector<std::uint32_t> list_item_offsets(Bytes f, TavoList l) {
    std::vector<std::uint32_t> items;
    const std::uint32_t size = list_size(f, l);
    if (!lists[int(l)].items || size < list_fixed)
        return items;
    const std::uint64_t base = list_offset(f, l);
    const std::uint32_t n = get32(f, base + list_count_at);
    // With the list at 200 and two items, the first starts at 200 + 24 + 8 = 232; if its entry is
    // 40, the second starts at 272.
    std::uint64_t at = base + list_fixed + 4ull * n;
    // The count is not checked here, so the walk also ends once an item's first two words or its
    // table entry would lie outside the file. The result may then hold fewer than n offsets.
    for (std::uint32_t i = 0; i < n && at + 8 <= f.size() && base + list_fixed + 4 * (i + 1) <= f.size();
         ++i) {
        items.push_back(static_cast<std::uint32_t>(at));
        at += get32(f, base + list_fixed + 4 * i);
        // A texture image's table entry stops before its own blocks.
        if (l == TavoList::teximg && items.back() + sizeof(TexImgHeader) <= f.size())
            at +=
                std::uint64_t(get32(f, items.back() + offsetof(TexImgHeader, korvane_extension_block_size))) +
                get32(f, items.back() + offsetof(TexImgHeader, user_extension_block_size));
    }
    return items;
}

// Returns the first mismatch found, or an empty string. It goes from the whole file inwards, since
// the later checks find their lists through the sizes compared first.
std::string first_size_problem(Bytes f) {
    if (f.size() < sizeof(File_header))
        return "shorter than a file header";
    const std::uint32_t file_size = get32(f, offsetof(File_header, file_size));
    if (file_size != f.size())
        return "file_size " + std::to_string(file_size) + " != " + std::to_string(f.size());
    // The first list starts at file_header_num, so it has to equal the fixed header plus its two
    // blocks before any list offset means something.
    std::uint64_t sum = get32(f, offsetof(File_header, file_header_num));
    if (sum != sizeof(File_header) +
                   std::uint64_t(get32(f, offsetof(File_header, korvane_extension_block_size))) +
                   get32(f, offsetof(File_header, user_extension_block_size)))
        return "file_header_num";
    for (int k = 0; k < tavo_list_count; ++k)
        sum += list_size(f, TavoList(k));
    // The header and the lists must fill the file exactly, with no gap and no bytes left over.
    if (sum != f.size())
        return "sum of list sizes " + std::to_string(sum) + " != " + std::to_string(f.size());
    if (std::string problem = check_scene(f); !problem.empty())
        return problem;
    for (int k = 0; k < tavo_list_count; ++k) {
        const TavoList l = TavoList(k);
        // Raw lists have no structure to compare, and the scene was checked above. A size of 0
        // means that the file has no such list, not even its header.
        if (!lists[k].items || list_size(f, l) == 0)
            continue;
        if (std::string problem = check_list(f, l); !problem.empty())
            return problem;
    }
    return "";
}
