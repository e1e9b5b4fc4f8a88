/*
 * Turns records kept in memory into the bytes of a big-endian scene file. The add calls append
 * records with default words to per-kind lists, and the handles find their record again by list
 * and number to change it. build() then works on copies: it fills in tags, indices, counts and
 * sizes, serialises the scene and each list on its own, and puts the file header with the
 * resulting list sizes in front. Words forced by a test are kept apart from the computed ones and
 * written over the finished bytes, so they change neither the layout nor any other computed value.
 */
#include "tests/support/scene_builder.h"

#include "platform/files/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace sb {

namespace {

// Gives the position in kKinds, lists_ and the Layout arrays, which all follow the order of
// ListKind.
constexpr int idx(ListKind kind) {
    return static_cast<int>(kind);
}

// Ties a list to its tag and to the file header field that holds its size. The field has to be
// stored because header order differs from file order: the triangle list lies before the colour
// list, yet its size field is at 56 and the colour one at 44.
struct KindInfo {
    const char *name;
    uint32_t listTag;
    uint32_t headerField;
};

// In file order, as ListKind.
constexpr KindInfo kKinds[kListKinds] = {
    {"SceneList", 0x00010000, FH::scene_list_num},    {"EnvList", 0x00100000, FH::env_list_num},
    {"CamList", 0x000e0000, FH::cam_list_num},        {"LightList", 0x000f0000, FH::light_list_num},
    {"ObjList", 0x00020000, FH::obj_list_num},        {"ShapeList", 0x00030000, FH::shape_list_num},
    {"VtxList", 0x00040000, FH::vtx_list_num},        {"TriList", 0x00080000, FH::tri_list_num},
    {"ColorList", 0x00050000, FH::color_list_num},    {"VectorList", 0x00060000, FH::vector_list_num},
    {"StList", 0x00070000, FH::st_list_num},          {"PartList", 0x00090000, FH::part_list_num},
    {"MatList", 0x000a0000, FH::mat_list_num},        {"TexList", 0x000b0000, FH::tex_list_num},
    {"TexImgList", 0x00120000, FH::tex_img_list_num}, {"AnimList", 0x000c0000, FH::anim_list_num},
    {"CollList", 0x000d0000, FH::coll_list_num},      {"SwitchList", 0x00130000, FH::switch_list_num},
    {"NameList", 0x00110000, FH::name_list_num},
};

// Group tags of the raw lists; vertex colour and vertex normal groups use sub-kind 0x80.
constexpr uint32_t kVtxGroupTag = 0x00040100;
constexpr uint32_t kColorGroupTag = 0x00050100;
constexpr uint32_t kNormalGroupTag = 0x00060100;
constexpr uint32_t kStGroupTag = 0x00070100;
constexpr uint32_t kTriGroupTag = 0x00080100;
constexpr uint32_t kTriTag = 0x00080101;
constexpr uint32_t kPerVertexSubKind = 0x80;

// These two lists carry a second count in their header, which makes it 28 bytes long instead of
// 24, and a second run of table entries and groups.
bool hasTwoTables(ListKind kind) {
    return kind == ListKind::Color || kind == ListKind::Vector;
}

// Items of these lists are finished by finishGroup; the other kinds go through finishItem, which
// knows their fields.
bool isRaw(ListKind kind) {
    switch (kind) {
    case ListKind::Vtx:
    case ListKind::Tri:
    case ListKind::Color:
    case ListKind::Vector:
    case ListKind::St:
    case ListKind::Coll:
    case ListKind::Switch:
        return true;
    default:
        return false;
    }
}

// An object list has tag 0x00020000, so each object gets 0x00020100.
uint32_t itemTag(ListKind kind) {
    return listTag(kind) | 0x100;
}

// Writes the most significant byte first whatever the host's byte order: 0x00020100 becomes 00 02
// 01 00.
void appendWord(Bytes &out, uint32_t w) {
    out.push_back(static_cast<uint8_t>(w >> 24));
    out.push_back(static_cast<uint8_t>(w >> 16));
    out.push_back(static_cast<uint8_t>(w >> 8));
    out.push_back(static_cast<uint8_t>(w));
}

void appendWords(Bytes &out, const Words &words) {
    for (uint32_t w : words)
        appendWord(out, w);
}

void append(Bytes &out, const Bytes &more) {
    out.insert(out.end(), more.begin(), more.end());
}

// File sizes and counts are 32-bit words; a larger value would lose its upper bits here.
uint32_t size32(size_t n) {
    return static_cast<uint32_t>(n);
}

// Length in bytes of all arrays together, without any count words, since those are part of the
// fixed words.
uint32_t wordsBytes(const std::vector<Words> &arrays) {
    size_t n = 0;
    for (const Words &a : arrays)
        n += a.size();
    return size32(4 * n);
}

uint32_t extBytes(const Record &r) {
    return size32(r.k_ext.size() + r.u_ext.size());
}

// The offset is in bytes, as in the field tables, and is divided by 4 to find the word. An offset
// past the fixed words throws std::out_of_range.
void setField(Record &r, uint32_t offset, uint32_t value) {
    r.fixed.at(offset / 4) = value;
}

// Relies on the user block length directly following the other block length, as it does in each
// record layout that has these fields.
void setExtLengths(Record &r, uint32_t kOffset) {
    setField(r, kOffset, size32(r.k_ext.size()));
    setField(r, kOffset + 4, size32(r.u_ext.size()));
}

// Forced words may reach any whole word of the serialised record, blocks included.
void applyForced(const Record &r, Bytes &out, size_t start) {
    // Has to run right after the record was appended, while the end of `out` is also the end of
    // the record. A forced word that would not fit completely is skipped, so it can't lengthen the
    // file.
    for (const auto &[offset, value] : r.forced) {
        if (start + offset + 4 <= out.size())
            put32(out, start + offset, value);
    }
}

// Serialises a record whose computed fields are already set: fixed words, arrays, records, data,
// blocks; then the forced words.
void emit(const Record &r, Bytes &out) {
    // Forced offsets count from the start of this record, not from the start of the buffer.
    size_t start = out.size();
    appendWords(out, r.fixed);
    for (const Words &a : r.arrays)
        appendWords(out, a);
    // Sub-records apply their own forced words as they are emitted. The owner's forced words come
    // later and win where both name the same place.
    for (const Record &sub : r.records)
        emit(sub, out);
    append(out, r.data);
    append(out, r.k_ext);
    append(out, r.u_ext);
    applyForced(r, out, start);
}

// Counts fixed words only, which is the whole of a light or animation record as subRecord makes
// it.
uint32_t recordsBytes(const Record &r) {
    size_t n = 0;
    for (const Record &sub : r.records)
        n += 4 * sub.fixed.size();
    return size32(n);
}

// Tag, own index and size of the light and animation records, from their owner's type.
void finishSubRecords(Record &r, uint32_t tagBase, uint32_t type) {
    // The type is merged into the owner's item tag and 1 is added: a light of type 0 gives records
    // tagged 0x000f0101, one of type 1 gives 0x000f0102.
    for (size_t l = 0; l < r.records.size(); ++l) {
        Record &sub = r.records[l];
        sub.fixed[0] = (type | tagBase) + 1;
        sub.fixed[1] = size32(l);
        sub.fixed[2] = size32(4 * sub.fixed.size());
    }
}

// The texture data area as the file holds it: the still area, or the animated area with each key
// group only when its count is non-zero.
Words texDataArea(const Record &r) {
    // A still area is kept as its seven words, 28 bytes, and needs no counts.
    if (!r.animated)
        return r.arrays.at(0);
    const std::vector<Words> &a = r.arrays;
    // The counts come from the first array of each key group: 1 for scale, 4 for offset and 7 for
    // image keys. With one scale key and two image keys the area is 2 + 3 + 3 + 0 + 4 = 12 words,
    // 48 bytes. Empty arrays add nothing below.
    Words area = {a[0][0], a[0][1], size32(a[1].size()), size32(a[4].size()), size32(a[7].size())};
    for (size_t i = 1; i < a.size(); ++i)
        area.insert(area.end(), a[i].begin(), a[i].end());
    return area;
}

// Fills the computed fields of item `i` of `kind` into a copy ready to emit.
Record finishItem(ListKind kind, const Record &item, uint32_t i) {
    // Works on a copy, so the stored record stays as the caller left it and build() can run again
    // after further changes.
    Record r = item;
    uint32_t ext = extBytes(r);
    r.fixed[0] = itemTag(kind);
    r.fixed[1] = i;
    switch (kind) {
    case ListKind::Env:
        setField(r, EnvF::env_size, EnvF::fixed_size + ext);
        setExtLengths(r, EnvF::korvane_extension_block_size);
        break;
    case ListKind::Cam:
        setField(r, CamF::cam_size, CamF::fixed_size + ext);
        setExtLengths(r, CamF::korvane_extension_block_size);
        break;
    case ListKind::Light:
        setField(r, LightF::light_header_size, LightF::fixed_size);
        // The total size covers the sub-records, while light_header_size above stops at the fixed
        // words.
        setField(r, LightF::light_size, LightF::fixed_size + recordsBytes(r) + ext);
        setField(r, LightF::dir_light_num, size32(r.records.size()));
        setExtLengths(r, LightF::korvane_extension_block_size);
        // Takes the type from the fixed words. A light_type forced with set() therefore doesn't
        // change the tags of the records.
        finishSubRecords(r, itemTag(kind), r.fixed[LightF::light_type / 4]);
        break;
    case ListKind::Obj:
        setField(r, ObjF::obj_size, ObjF::fixed_size + wordsBytes(r.arrays) + ext);
        // The level-of-detail count is taken from the distances, array 0. Array 1 holds the
        // matching objects and array 2 the children.
        setField(r, ObjF::obj_lod_num, size32(r.arrays[0].size()));
        setField(r, ObjF::obj_child_num, size32(r.arrays[2].size()));
        setExtLengths(r, ObjF::korvane_extension_block_size);
        break;
    case ListKind::Shape:
        setField(r, ShapeF::shape_size, ShapeF::fixed_size + wordsBytes(r.arrays) + ext);
        setField(r, ShapeF::shape_part_num, size32(r.arrays[0].size()));
        setExtLengths(r, ShapeF::korvane_extension_block_size);
        break;
    case ListKind::Part:
        setField(r, PartF::part_size, PartF::fixed_size + wordsBytes(r.arrays) + ext);
        setField(r, PartF::part_tri_num, size32(r.arrays[0].size()));
        setExtLengths(r, PartF::korvane_extension_block_size);
        break;
    case ListKind::Mat:
        setField(r, MatF::mat_size, MatF::fixed_size + wordsBytes(r.arrays) + ext);
        setField(r, MatF::tex_num, size32(r.arrays[0].size()));
        setExtLengths(r, MatF::korvane_extension_block_size);
        break;
    case ListKind::Tex: {
        // Replaces the separate key arrays with one flat array including the counts, so emit() can
        // write it like any other. It must come before the size is measured, or the three count
        // words of an animated area would be missing.
        r.arrays = {texDataArea(item)};
        uint32_t area = wordsBytes(r.arrays);
        setField(r, TexF::tex_header_size, TexF::fixed_size);
        setField(r, TexF::tex_size, TexF::fixed_size + area + ext);
        setField(r, TexF::tex_data_area_size, area);
        setExtLengths(r, TexF::korvane_extension_block_size);
        break;
    }
    case ListKind::TexImg:
        setField(r, TexImgF::tex_img_header_size, TexImgF::fixed_size);
        // The blocks are left out of this size, although emit() still writes them after the
        // texels.
        setField(r, TexImgF::tex_img_size, TexImgF::fixed_size + size32(r.data.size()));
        setExtLengths(r, TexImgF::korvane_extension_block_size);
        break;
    case ListKind::Anim:
        setField(r, AnimGroupF::anim_group_header_size, AnimGroupF::fixed_size);
        setField(r, AnimGroupF::anim_group_size, AnimGroupF::fixed_size + recordsBytes(r) + ext);
        setField(r, AnimGroupF::anim_num, size32(r.records.size()));
        setExtLengths(r, AnimGroupF::korvane_extension_block_size);
        finishSubRecords(r, itemTag(kind), r.fixed[AnimGroupF::anim_type / 4]);
        break;
    case ListKind::Name:
        // name_size is fixed when the name is added: it counts the text without its padding.
        setField(r, NameF::name_header_size, NameF::fixed_size);
        break;
    // The scene has its own path in emitScene and raw lists use finishGroup, so neither needs a
    // case here.
    default:
        break;
    }
    return r;
}

// Own index, header size and size of a framed raw group.
Record finishGroup(const Record &item, uint32_t i) {
    // A vertex group with two header words has 4 + 2 = 6 fixed words, so its header size is 24.
    // Three vertices add 36 bytes of body and make the size 60.
    Record r = item;
    // Items from RawListRef::addItem have no fixed words, only data, and go out exactly as given.
    if (r.fixed.size() < 4 || r.arrays.empty())
        return r;
    r.fixed[1] = i;
    r.fixed[2] = size32(4 * r.fixed.size());
    r.fixed[3] = size32(4 * r.fixed.size()) + wordsBytes(r.arrays);
    return r;
}

// The size table entry of an item: its length in the file, except that a texture image counts
// only its header and texels (its own blocks lie beyond that size).
uint32_t tableEntry(ListKind kind, const Record &finished, size_t emitted) {
    // Reads the computed word, not a forced one: set() on tex_img_size leaves the table entry
    // alone, and itemSize() is the way to change that.
    if (kind == ListKind::TexImg)
        return finished.fixed[TexImgF::tex_img_size / 4];
    return size32(emitted);
}

// A list for which this is false is left out completely and gets size 0 in the file header. Blocks
// or forced words are enough to have it written, because they need a list header to belong to. A
// forced table entry alone is not.
bool listPresent(const ListData &l) {
    return !l.items.empty() || !l.items2.empty() || l.present || l.verbatim || !l.header.k_ext.empty() ||
           !l.header.u_ext.empty() || !l.header.forced.empty();
}

struct EmittedItems {
    Bytes bytes;
    Words table;
    std::vector<uint32_t> offsets; // relative to the start of `bytes`
};

// Numbering starts at 0 on each call, so the groups of a second table count from 0 again.
EmittedItems emitItems(ListKind kind, const std::vector<Record> &items, bool groups) {
    EmittedItems e;
    for (size_t i = 0; i < items.size(); ++i) {
        Record r = groups ? finishGroup(items[i], size32(i)) : finishItem(kind, items[i], size32(i));
        // The offset is noted before the item is written and its length measured afterwards, so
        // both describe the real bytes whatever size words a test forced.
        size_t start = e.bytes.size();
        e.offsets.push_back(size32(start));
        emit(r, e.bytes);
        e.table.push_back(tableEntry(kind, r, e.bytes.size() - start));
    }
    return e;
}

// Entry numbers run on through both tables: with two groups in the first, entry 2 is the first
// group of the second. A number past the end is ignored rather than growing the table.
void applyForcedTable(const ListData &l, Words &table) {
    for (const auto &[i, size] : l.forcedSize) {
        if (i < table.size())
            table[i] = size;
    }
}

// A framed list: header, item size table(s), items, list blocks. Item offsets are returned
// relative to the list start.
Bytes emitList(ListKind kind, const ListData &l, std::vector<uint32_t> &itemOffsets) {
    // Two objects of 88 bytes give a 24-byte header, 8 bytes of table and 176 bytes of items, 208
    // in all, with item offsets 32 and 120.
    bool raw = isRaw(kind);
    bool two = hasTwoTables(kind);
    EmittedItems first = emitItems(kind, l.items, raw);
    EmittedItems second = emitItems(kind, l.items2, raw);
    Words table = first.table;
    table.insert(table.end(), second.table.begin(), second.table.end());
    applyForcedTable(l, table);

    uint32_t headerSize = two ? 28u : uint32_t(LH::fixed_size);
    // Uses the emitted byte counts rather than the sum of the table, because table entries may be
    // forced and those of texture images leave out their blocks.
    uint32_t total =
        headerSize + size32(4 * table.size() + first.bytes.size() + second.bytes.size()) + extBytes(l.header);
    // Built from scratch: the stored fixed words of l.header are not used, only its blocks and
    // forced words.
    Words head = {listTag(kind), headerSize, total, size32(l.items.size())};
    if (two)
        head.push_back(size32(l.items2.size()));
    head.push_back(size32(l.header.k_ext.size()));
    head.push_back(size32(l.header.u_ext.size()));

    Bytes out;
    appendWords(out, head);
    appendWords(out, table);
    // At this point out.size() is where the first item will start, so it turns offsets within the
    // items into offsets within the list. The same step is repeated for the second table once the
    // first items are in place.
    for (uint32_t off : first.offsets)
        itemOffsets.push_back(size32(out.size()) + off);
    append(out, first.bytes);
    for (uint32_t off : second.offsets)
        itemOffsets.push_back(size32(out.size()) + off);
    append(out, second.bytes);
    append(out, l.header.k_ext);
    append(out, l.header.u_ext);
    // List offsets count from the start of the list and can reach the table and the items as well.
    // Being applied last, they win over itemSize() and over words forced on an item.
    applyForced(l.header, out, 0);
    return out;
}

// The scene is a single record with no list header or size table around it, and it carries the
// list tag itself. Without links and blocks it is 44 bytes.
Bytes emitScene(const Record &scene) {
    Record r = scene;
    setField(r, SceneF::scene_header_tag, listTag(ListKind::Scene));
    setField(r, SceneF::scene_header_size, SceneF::fixed_size);
    setField(r, SceneF::scene_size, SceneF::fixed_size + wordsBytes(r.arrays) + extBytes(r));
    // The four link counts are consecutive words in the order of the arrays: objects,
    // environments, cameras, lights.
    for (uint32_t a = 0; a < 4; ++a)
        setField(r, SceneF::scene_obj_link_num + 4 * a, size32(r.arrays[a].size()));
    setExtLengths(r, SceneF::korvane_extension_block_size);
    Bytes out;
    emit(r, out);
    return out;
}

// Takes a size in bytes, like the fixed_size constants, and returns a quarter as many words.
Words zeros(uint32_t bytes) {
    return Words(bytes / 4, 0);
}

Words floatWords(const std::vector<float> &values) {
    Words w;
    w.reserve(values.size());
    for (float v : values)
        w.push_back(floatBits(v));
    return w;
}

// Ten words in file order. With the three words subRecord puts in front, a frame record is 13
// words, 52 bytes.
Words transformWords(const Transform &t) {
    return {floatBits(t.translate[0]),   floatBits(t.translate[1]),   floatBits(t.translate[2]),
            floatBits(t.rotate_axis[0]), floatBits(t.rotate_axis[1]), floatBits(t.rotate_axis[2]),
            t.rotate_expand_flag,        floatBits(t.scale[0]),       floatBits(t.scale[1]),
            floatBits(t.scale[2])};
}

Record subRecord(Words fields) {
    Record r;
    // Room for tag, own index and size, which finishSubRecords fills in during build(), when the
    // owner's type and the record's position are known.
    r.fixed = {0, 0, 0};
    r.fixed.insert(r.fixed.end(), fields.begin(), fields.end());
    return r;
}

} // namespace

uint32_t headerSizeField(ListKind kind) {
    return kKinds[idx(kind)].headerField;
}
uint32_t listTag(ListKind kind) {
    return kKinds[idx(kind)].listTag;
}
const char *listName(ListKind kind) {
    return kKinds[idx(kind)].name;
}

// Reading past the end throws std::out_of_range. Each byte is widened to uint32_t first, because
// shifting a promoted int by 24 could run into its sign bit.
uint32_t get32(const Bytes &bytes, size_t offset) {
    return uint32_t(bytes.at(offset)) << 24 | uint32_t(bytes.at(offset + 1)) << 16 |
           uint32_t(bytes.at(offset + 2)) << 8 | uint32_t(bytes.at(offset + 3));
}

// Overwrites four existing bytes and never extends the buffer; an offset past the end throws
// std::out_of_range.
void put32(Bytes &bytes, size_t offset, uint32_t value) {
    bytes.at(offset) = static_cast<uint8_t>(value >> 24);
    bytes.at(offset + 1) = static_cast<uint8_t>(value >> 16);
    bytes.at(offset + 2) = static_cast<uint8_t>(value >> 8);
    bytes.at(offset + 3) = static_cast<uint8_t>(value);
}

// Keeps the bit pattern instead of converting the number, so 1.0f becomes 0x3f800000. memcpy does
// this without breaking the aliasing rules.
uint32_t floatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// ---- handles ----

SceneRef &SceneRef::link(int array, uint32_t target) {
    // The array number is the position of the link kind in the scene record, and links are written
    // in the order of the calls.
    rec().arrays.at(array).push_back(target);
    return *this;
}

// Only remembered here and applied by build(), so it may be called before the item exists. A later
// call for the same entry replaces the earlier one.
ListRef &ListRef::itemSize(uint32_t i, uint32_t size) {
    b_->listData(kind_).forcedSize[i] = size;
    return *this;
}

ListRef &ListRef::present() {
    b_->listData(kind_).present = true;
    return *this;
}

EnvRef &EnvRef::fog(uint32_t setting, uint32_t color, uint32_t nearDist, uint32_t farDist) {
    put(EnvF::fog, setting).put(EnvF::fog_color, color).put(EnvF::fog_near, nearDist);
    return put(EnvF::fog_far, farDist);
}

EnvRef &EnvRef::fill(uint32_t color, uint32_t depth) {
    return put(EnvF::fill_color, color).put(EnvF::fill_depth, depth);
}

EnvRef &EnvRef::bgSprite(uint32_t img, uint32_t depth) {
    return put(EnvF::bg_sprite_img, img).put(EnvF::bg_sprite_depth, depth);
}

// Right comes before left and top before bottom, as in the file. All six are floats, so the
// compiler won't notice swapped arguments.
CamRef &CamRef::clip(float nearClip, float farClip, float right, float left, float top, float bottom) {
    putFloat(CamF::cam_near_clip, nearClip).putFloat(CamF::cam_far_clip, farClip);
    putFloat(CamF::cam_right_clip, right).putFloat(CamF::cam_left_clip, left);
    return putFloat(CamF::cam_top_clip, top).putFloat(CamF::cam_bottom_clip, bottom);
}

CamRef &CamRef::perspective(float fovy, float aspect, float scale) {
    return putFloat(CamF::cam_fovy, fovy).putFloat(CamF::cam_aspect, aspect).putFloat(CamF::cam_scale, scale);
}

CamRef &CamRef::objects(uint32_t lookat, uint32_t eye, uint32_t up) {
    return put(CamF::cam_lookat_obj, lookat).put(CamF::cam_eye_obj, eye).put(CamF::cam_up_obj, up);
}

LightRef &LightRef::ambient(float r, float g, float b) {
    return putFloat(LightF::ambient_r, r).putFloat(LightF::ambient_g, g).putFloat(LightF::ambient_b, b);
}

// Six values after the three common words make 36 bytes. The light's type isn't checked here, and
// the record's tag will follow that type, so use this for lights of type 0.
LightRef &LightRef::directional(float r, float g, float b, float x, float y, float z) {
    rec().records.push_back(
        subRecord({floatBits(r), floatBits(g), floatBits(b), floatBits(x), floatBits(y), floatBits(z)}));
    return *this;
}

// Eight values and the three common words make 44 bytes, the layout for lights of type 1.
LightRef &LightRef::positional(float r, float g, float b, float x, float y, float z, float a1, float a2) {
    rec().records.push_back(subRecord({floatBits(r), floatBits(g), floatBits(b), floatBits(x), floatBits(y),
                                       floatBits(z), floatBits(a1), floatBits(a2)}));
    return *this;
}

// The offset counts from the start of record l, and the record has to exist already, otherwise
// at() throws. The word is kept apart from the fixed ones, so the tag, index and size computed
// later don't overwrite it.
LightRef &LightRef::setRecord(uint32_t l, uint32_t offset, uint32_t value) {
    rec().records.at(l).forced[offset] = value;
    return *this;
}

ObjectRef &ObjectRef::render(uint32_t cycleType, uint32_t pri, uint32_t type0, uint32_t type1) {
    put(ObjF::obj_render_cycle_type, cycleType).put(ObjF::obj_render_pri, pri);
    return put(ObjF::obj_render_type0, type0).put(ObjF::obj_render_type1, type1);
}

// Distances and objects are parallel arrays and must grow together. The file holds all distances,
// then all objects, then the children: lod(10, 1), lod(20, 2) and child(3) give 10.0, 20.0, 1, 2,
// 3 after the fixed words and an object size of 88 + 20 = 108.
ObjectRef &ObjectRef::lod(float dist, uint32_t obj) {
    rec().arrays[0].push_back(floatBits(dist));
    rec().arrays[1].push_back(obj);
    return *this;
}

// Sets only this side of the relation; the child's own parent link is a separate call, parent().
ObjectRef &ObjectRef::child(uint32_t obj) {
    rec().arrays[2].push_back(obj);
    return *this;
}

ShapeRef &ShapeRef::partLink(uint32_t part) {
    rec().arrays[0].push_back(part);
    return *this;
}

PartRef &PartRef::tri(uint32_t triangle) {
    rec().arrays[0].push_back(triangle);
    return *this;
}

// Adds consecutive triangle numbers: tris(4, 3) adds 4, 5 and 6, and a count of 0 adds none.
PartRef &PartRef::tris(uint32_t first, uint32_t count) {
    for (uint32_t t = 0; t < count; ++t)
        tri(first + t);
    return *this;
}

MatRef &MatRef::combiner(uint32_t color0, uint32_t color1, uint32_t alpha0, uint32_t alpha1) {
    put(MatF::mat_color_type0, color0).put(MatF::mat_color_type1, color1);
    return put(MatF::mat_alpha_type0, alpha0).put(MatF::mat_alpha_type1, alpha1);
}

MatRef &MatRef::prim(float r, float g, float b, float a) {
    putFloat(MatF::prim_red, r).putFloat(MatF::prim_green, g).putFloat(MatF::prim_blue, b);
    return putFloat(MatF::prim_alpha, a);
}

// The order of the calls is the order of the textures in the record, and repeated textures are
// kept.
MatRef &MatRef::tex(uint32_t texture) {
    rec().arrays[0].push_back(texture);
    return *this;
}

TexRef &TexRef::wrap(uint32_t s, uint32_t t) {
    return put(TexF::tex_wrap_s, s).put(TexF::tex_wrap_t, t);
}

TexRef &TexRef::still(uint32_t width, uint32_t height, uint32_t tileW, uint32_t tileH, uint32_t offX,
                      uint32_t offY, uint32_t img) {
    // Replaces the whole data area, so keys from an earlier animated() are dropped.
    Record &r = rec();
    r.animated = false;
    r.arrays = {{width, height, tileW, tileH, offX, offY, img}};
    return put(TexF::tex_anim, 0);
}

// Animated textures keep [width, height] and the eight key arrays in file order; the three
// counts are inserted when the data area is built.
TexRef &TexRef::animated(uint32_t width, uint32_t height) {
    // Call this before adding keys: it creates the arrays they go into and clears any existing
    // keys or still area.
    Record &r = rec();
    r.animated = true;
    r.arrays.assign(9, Words{});
    r.arrays[0] = {width, height};
    return put(TexF::tex_anim, 1);
}

TexRef &TexRef::scaleKey(uint32_t key, uint32_t tileW, uint32_t tileH) {
    // Each key adds one value to each of its three arrays to keep them the same length. A still
    // texture has only array 0, so without animated() the first at() throws before anything is
    // added.
    std::vector<Words> &a = rec().arrays;
    a.at(1).push_back(key), a.at(2).push_back(tileW), a.at(3).push_back(tileH);
    return *this;
}

TexRef &TexRef::offsetKey(uint32_t key, uint32_t x, uint32_t y) {
    std::vector<Words> &a = rec().arrays;
    a.at(4).push_back(key), a.at(5).push_back(x), a.at(6).push_back(y);
    return *this;
}

TexRef &TexRef::imageKey(uint32_t key, uint32_t img) {
    std::vector<Words> &a = rec().arrays;
    // Arrays 7 and 8 are the last two, image keys and their images.
    a.at(7).push_back(key), a.at(8).push_back(img);
    return *this;
}

// 13 words, 52 bytes. The group's type isn't checked in this or the other record calls, though it
// does decide the tags.
AnimRef &AnimRef::frame(const Transform &t) {
    rec().records.push_back(subRecord(transformWords(t)));
    return *this;
}

AnimRef &AnimRef::key(uint32_t key, uint32_t nextKey, uint32_t interpolation, const Transform &t) {
    // Three key words, the ten transform words and the three common ones make 16 words, 64 bytes.
    Words w = {key, nextKey, interpolation};
    Words tw = transformWords(t);
    w.insert(w.end(), tw.begin(), tw.end());
    rec().records.push_back(subRecord(w));
    return *this;
}

AnimRef &AnimRef::billboard(uint32_t lookatObj, uint32_t upperObj) {
    rec().records.push_back(subRecord({lookatObj, upperObj}));
    return *this;
}

AnimRef &AnimRef::setRecord(uint32_t l, uint32_t offset, uint32_t value) {
    rec().records.at(l).forced[offset] = value;
    return *this;
}

RawListRef &RawListRef::bytes(Bytes raw) {
    // From here on build() copies these bytes and ignores the list's groups, blocks and forced
    // words. The layout still gets the list's offset and size but no item offsets.
    ListData &l = b_->listData(kind_);
    l.verbatim = true;
    l.raw = std::move(raw);
    return *this;
}

uint32_t RawListRef::addGroup(uint32_t tag, const Words &header, const Words &body, int table) {
    Record r;
    // Own index, header size and size stay 0 until finishGroup computes them; the caller's header
    // words follow.
    r.fixed = {tag, 0, 0, 0};
    r.fixed.insert(r.fixed.end(), header.begin(), header.end());
    r.arrays = {body};
    ListData &l = b_->listData(kind_);
    // A table other than 0 only fits the colour and normal-vector lists, as emitList writes a
    // second count for no others. The returned number counts within the chosen table.
    std::vector<Record> &items = table == 0 ? l.items : l.items2;
    items.push_back(std::move(r));
    return size32(items.size() - 1);
}

uint32_t RawListRef::addItem(const Words &words, int table) {
    // The words go into data and fixed stays empty, which is how finishGroup knows not to number
    // or measure this item.
    Record r;
    r.data.reserve(4 * words.size());
    appendWords(r.data, words);
    ListData &l = b_->listData(kind_);
    std::vector<Record> &items = table == 0 ? l.items : l.items2;
    items.push_back(std::move(r));
    return size32(items.size() - 1);
}

// ---- builder ----

SceneBuilder::SceneBuilder() {
    // With nothing added, build() gives a 100-byte header and a 44-byte scene, 144 bytes in all.
    header_.fixed = zeros(FH::fixed_size);
    header_.fixed[0] = kVersion;
    scene_.fixed = zeros(SceneF::fixed_size);
    scene_.fixed[SceneF::scene_name_index / 4] = kNone;
    // emitScene reads all four link arrays by position, so they must exist even when empty.
    scene_.arrays.assign(4, Words{});
    for (ListData &l : lists_)
        l.header.fixed = zeros(LH::fixed_size);
}

Record &SceneBuilder::record(ListKind kind, uint32_t index) {
    // The special indices come first: header() passes the scene kind along with kHeaderIndex, so
    // testing the kind earlier would return the scene record instead.
    if (index == kHeaderIndex)
        return header_;
    if (index == kListIndex)
        return listData(kind).header;
    if (kind == ListKind::Scene)
        return scene_;
    // Looked up anew on each call, so handles survive the vector growing. Only the first table can
    // be reached this way.
    return listData(kind).items.at(index);
}

// The reference is good only until the next item is added to the same list, which may move the
// vector's contents. The add calls finish with it before returning a handle.
Record &SceneBuilder::addItem(ListKind kind, Words fixed) {
    std::vector<Record> &items = listData(kind).items;
    items.emplace_back();
    items.back().fixed = std::move(fixed);
    return items.back();
}

uint32_t SceneBuilder::count(ListKind kind) const {
    const ListData &l = lists_[idx(kind)];
    // Counts both tables, so for colour and normal-vector lists this is not the next number of
    // either one.
    return size32(l.items.size() + l.items2.size());
}

EnvRef SceneBuilder::addEnv() {
    Record &r = addItem(ListKind::Env, zeros(EnvF::fixed_size));
    // 0 is a valid name number, so a missing name has to be stated with kNone.
    setField(r, EnvF::env_name_index, kNone);
    return {this, ListKind::Env, count(ListKind::Env) - 1};
}

CamRef SceneBuilder::addCamera() {
    Record &r = addItem(ListKind::Cam, zeros(CamF::fixed_size));
    setField(r, CamF::cam_name_index, kNone);
    for (uint32_t f : {CamF::cam_lookat_obj, CamF::cam_eye_obj, CamF::cam_up_obj})
        setField(r, f, kNone);
    setField(r, CamF::cam_scale, floatBits(1));
    return {this, ListKind::Cam, count(ListKind::Cam) - 1};
}

LightRef SceneBuilder::addLight(uint32_t type) {
    Record &r = addItem(ListKind::Light, zeros(LightF::fixed_size));
    setField(r, LightF::light_name_index, kNone);
    setField(r, LightF::light_type, type);
    return {this, ListKind::Light, count(ListKind::Light) - 1};
}

ObjectRef SceneBuilder::addObject() {
    Record &r = addItem(ListKind::Obj, zeros(ObjF::fixed_size));
    // finishItem reads these arrays by position, so all three must exist for an object without
    // levels or children.
    r.arrays.assign(3, Words{});
    setField(r, ObjF::obj_name_index, kNone);
    setField(r, ObjF::obj_state, 1);
    setField(r, ObjF::obj_type, 1);
    setField(r, ObjF::obj_render_pri, 0x00d00000);
    for (uint32_t f : {ObjF::obj_parent_link, ObjF::obj_shape_link, ObjF::obj_mat_link, ObjF::obj_anim_link,
                       ObjF::obj_coll_link})
        setField(r, f, kNone);
    return {this, ListKind::Obj, count(ListKind::Obj) - 1};
}

ShapeRef SceneBuilder::addShape() {
    Record &r = addItem(ListKind::Shape, zeros(ShapeF::fixed_size));
    r.arrays.assign(1, Words{});
    setField(r, ShapeF::shape_name_index, kNone);
    setField(r, ShapeF::shape_mat_link, kNone);
    return {this, ListKind::Shape, count(ListKind::Shape) - 1};
}

PartRef SceneBuilder::addPart() {
    Record &r = addItem(ListKind::Part, zeros(PartF::fixed_size));
    r.arrays.assign(1, Words{});
    setField(r, PartF::part_name_index, kNone);
    // A part marks a missing material with kNoMat, not with kNone like the other links.
    setField(r, PartF::mat_index, kNoMat);
    return {this, ListKind::Part, count(ListKind::Part) - 1};
}

MatRef SceneBuilder::addMaterial() {
    Record &r = addItem(ListKind::Mat, zeros(MatF::fixed_size));
    r.arrays.assign(1, Words{});
    setField(r, MatF::mat_name_index, kNone);
    for (uint32_t f : {MatF::prim_red, MatF::prim_green, MatF::prim_blue, MatF::prim_alpha})
        setField(r, f, floatBits(1));
    setField(r, MatF::local_light_index, kNone);
    return {this, ListKind::Mat, count(ListKind::Mat) - 1};
}

TexRef SceneBuilder::addTexture() {
    Record &r = addItem(ListKind::Tex, zeros(TexF::fixed_size));
    setField(r, TexF::tex_name_index, kNone);
    setField(r, TexF::tex_type, 0x205); // RGBA, 16-bit texels
    // Seven zero words, 28 bytes, so a texture can be built without calling still() or animated().
    r.arrays = {Words(TexStillF::area_size / 4, 0)};
    return {this, ListKind::Tex, count(ListKind::Tex) - 1};
}

TexImgRef SceneBuilder::addTexImage(Bytes texels) {
    Record &r = addItem(ListKind::TexImg, zeros(TexImgF::fixed_size));
    // Texels are stored without padding: 5 bytes give an image size of 24 + 5 = 29.
    r.data = std::move(texels);
    return {this, ListKind::TexImg, count(ListKind::TexImg) - 1};
}

AnimRef SceneBuilder::addAnimGroup(uint32_t type) {
    Record &r = addItem(ListKind::Anim, zeros(AnimGroupF::fixed_size));
    setField(r, AnimGroupF::anim_name_index, kNone);
    setField(r, AnimGroupF::anim_type, type);
    return {this, ListKind::Anim, count(ListKind::Anim) - 1};
}

// The text is padded with zero bytes to a word; a text that fills its last word has no zero.
NameRef SceneBuilder::addName(std::string_view text) {
    Record &r = addItem(ListKind::Name, zeros(NameF::fixed_size));
    // Text "cubes" gives name_size 16 + 5 = 21, while its data is padded to 8 bytes and the size
    // table entry is 24.
    setField(r, NameF::name_size, NameF::fixed_size + size32(text.size()));
    r.data.assign(text.begin(), text.end());
    r.data.resize((text.size() + 3) / 4 * 4, 0);
    return {this, ListKind::Name, count(ListKind::Name) - 1};
}

uint32_t SceneBuilder::addVertexGroup(uint32_t nameIndex, const std::vector<float> &xyz) {
    // The floats must come in whole triples, since the division drops a remainder that would still
    // be written.
    return raw(ListKind::Vtx).addGroup(kVtxGroupTag, {nameIndex, size32(xyz.size() / 3)}, floatWords(xyz));
}

uint32_t SceneBuilder::addStGroup(const std::vector<float> &st) {
    return raw(ListKind::St).addGroup(kStGroupTag, {size32(st.size() / 2)}, floatWords(st));
}

uint32_t SceneBuilder::addColorGroup(bool perVertex, const std::vector<float> &rgba) {
    // Groups of vertex colours get tag 0x00050180 and go into the second table, the others
    // 0x00050100 and the first.
    uint32_t tag = kColorGroupTag | (perVertex ? kPerVertexSubKind : 0);
    return raw(ListKind::Color).addGroup(tag, {size32(rgba.size() / 4)}, floatWords(rgba), perVertex ? 1 : 0);
}

uint32_t SceneBuilder::addNormalGroup(bool perVertex, const std::vector<float> &xyz) {
    uint32_t tag = kNormalGroupTag | (perVertex ? kPerVertexSubKind : 0);
    return raw(ListKind::Vector).addGroup(tag, {size32(xyz.size() / 3)}, floatWords(xyz), perVertex ? 1 : 0);
}

uint32_t SceneBuilder::addTriangleGroup(uint32_t nameIndex, uint32_t vtxGroup, uint32_t stGroup,
                                        const std::vector<Triangle> &triangles) {
    // Passing kNone for a group leaves its reference empty, which is written as a key count of 0.
    TriangleRefs refs;
    refs.vtx = Reference::still(vtxGroup);
    refs.st = Reference::still(stGroup);
    return addTriangleGroup(nameIndex, refs, triangles);
}

// Group header: name, animation type, frame count, triangle count, then six references (vertices,
// triangle colours, vertex colours, triangle normals, vertex normals, texture coordinates), each a
// key count with its keys and then its group indices.
uint32_t SceneBuilder::addTriangleGroup(uint32_t nameIndex, const TriangleRefs &refs,
                                        const std::vector<Triangle> &triangles) {
    Words header = {nameIndex, refs.anim_type, refs.frame_num, size32(triangles.size())};
    for (const Reference *r :
         {&refs.vtx, &refs.tri_color, &refs.vtx_color, &refs.tri_nv, &refs.vtx_nv, &refs.st}) {
        // Only the keys are counted, so keys and groups must have the same length. With one still
        // vertex group, one still coordinate group and no others, the header is 4 + 3 + 4 + 3 = 14
        // words; the four common words bring the group's header size to 72 bytes.
        header.push_back(size32(r->keys.size()));
        header.insert(header.end(), r->keys.begin(), r->keys.end());
        header.insert(header.end(), r->groups.begin(), r->groups.end());
    }
    Words body;
    body.reserve(19 * triangles.size());
    for (size_t t = 0; t < triangles.size(); ++t) {
        const Triangle &tri = triangles[t];
        // Each triangle is 5 words here, 3 corners of 4 words and 2 closing zeros: 19 words, the
        // 76 bytes given as its size.
        body.insert(body.end(), {kTriTag, size32(t), 76, tri.tri_nv, tri.tri_color});
        for (int c = 0; c < 3; ++c)
            body.insert(body.end(), {tri.vtx[c], tri.st[c], tri.vtx_nv[c], tri.vtx_color[c]});
        body.insert(body.end(), {0, 0});
    }
    return raw(ListKind::Tri).addGroup(kTriGroupTag, header, body);
}

Bytes SceneBuilder::build() {
    // emitList appends to the item offsets, so those of an earlier build() have to be cleared
    // first.
    layout_ = Layout{};
    Bytes lists[kListKinds];
    lists[0] = emitScene(scene_);
    for (int k = 1; k < kListKinds; ++k) {
        ListKind kind = static_cast<ListKind>(k);
        const ListData &l = lists_[k];
        if (l.verbatim)
            lists[k] = l.raw;
        else if (listPresent(l))
            lists[k] = emitList(kind, l, layout_.itemOffset[k]);
    }

    Record h = header_;
    // The header's size includes its own blocks, so the scene starts at 100 only when there are
    // none.
    uint32_t headerSize = FH::fixed_size + extBytes(h);
    uint32_t total = headerSize;
    for (int k = 0; k < kListKinds; ++k) {
        // Sizes are taken from the finished bytes, so a size forced inside a list doesn't disturb
        // the header. To force one here, set the word on header().
        setField(h, kKinds[k].headerField, size32(lists[k].size()));
        total += size32(lists[k].size());
    }
    setField(h, FH::file_size, total);
    setField(h, FH::file_header_num, headerSize);
    setExtLengths(h, FH::korvane_extension_block_size);

    Bytes out;
    out.reserve(total);
    emit(h, out);
    for (int k = 0; k < kListKinds; ++k) {
        // An absent list gets size 0 and the offset where the next list begins.
        layout_.listOffset[k] = size32(out.size());
        layout_.listSize[k] = size32(lists[k].size());
        // Item offsets were relative to their list until now, because a list's place is known only
        // once everything before it has been written.
        for (uint32_t &off : layout_.itemOffset[k])
            off += layout_.listOffset[k];
        append(out, lists[k]);
    }
    return out;
}

void SceneBuilder::writeFile(const std::string &path) {
    // Builds again on each call, so layout() describes the file just written.
    writeFileAtomically(path, build());
}

void writeFileAtomically(const std::string &path, const Bytes &bytes) {
    // Used only for the message, and only when the returned status is not ok.
    int error = 0;
    if (files::write_output(path, bytes, error) != files::OutputStatus::ok)
        throw std::runtime_error(path + ": cannot write: " + std::strerror(error));
}

} // namespace sb
