/*
 * Describes the ten kinds of scene records as constant tables, so that other code can list, find
 * and change a record's words without knowing its struct. Each row of kinds[] joins a kind's
 * names, tag and id to its field table and to functions that reach its records in the scene
 * tables. A caller first gets a row by word, tag or id, then passes it to find_record(), which
 * checks the list and the index and returns the live words. The field tables say where each word
 * lies, how it is written and what role it plays. The rows are constant, but record counts and
 * words are read from the global tavo_tables at each call.
 */
#include "tavo/edit/kinds.h"

#include "tavo/tables.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace {

using enum ValueKind;
using R = FieldRole;

// clang-format off
#define FIELD(type, member, kind, role) TavoField{#member, u32(offsetof(type, member)), kind, role}
// clang-format on

// Every word of each kind's fixed part, in file order; what the dialogs and `tavoedit set` may
// change is the fields of role `value`.
constexpr TavoField scene_fields[] = {
    FIELD(Scene_header, scene_header_tag, hex, R::tag),
    FIELD(Scene_header, scene_header_size, dec, R::size),
    FIELD(Scene_header, scene_size, dec, R::size),
    FIELD(Scene_header, scene_cfg, hex, R::value),
    FIELD(Scene_header, scene_name_index, dec, R::name),
    FIELD(Scene_header, scene_obj_link_num, dec, R::count),
    FIELD(Scene_header, scene_env_link_num, dec, R::count),
    FIELD(Scene_header, scene_cam_link_num, dec, R::count),
    FIELD(Scene_header, scene_light_link_num, dec, R::count),
    FIELD(Scene_header, korvane_extension_block_size, dec, R::ext),
    FIELD(Scene_header, user_extension_block_size, dec, R::ext),
};

// A field's offset counts bytes while the records are handed out as u32 words, so the word index
// is the offset divided by 4: obj_state is the fifth word, at offset 16 and index 4. The five link
// words and the two counts are kept apart from role value, because they must agree with other
// records or with what follows the fixed part.
constexpr TavoField obj_fields[] = {
    FIELD(Obj_area0, obj_tag, hex, R::tag),
    FIELD(Obj_area0, this_obj_index, dec, R::own),
    FIELD(Obj_area0, obj_size, dec, R::size),
    FIELD(Obj_area0, obj_name_index, dec, R::name),
    FIELD(Obj_area0, obj_state, hex, R::value),
    FIELD(Obj_area0, obj_type, dec, R::value),
    FIELD(Obj_area0, obj_group, hex, R::value),
    FIELD(Obj_area0, obj_pri, hex, R::value),
    FIELD(Obj_area0, obj_render_cycle_type, dec, R::value),
    FIELD(Obj_area0, obj_render_pri, hex, R::value),
    FIELD(Obj_area0, obj_render_type0, hex, R::value),
    FIELD(Obj_area0, obj_render_type1, hex, R::value),
    FIELD(Obj_area0, have_link_billboard, dec, R::value),
    FIELD(Obj_area0, obj_lod_num, dec, R::count),
    FIELD(Obj_area0, obj_child_num, dec, R::count),
    FIELD(Obj_area0, obj_parent_link, hex, R::link),
    FIELD(Obj_area0, obj_shape_link, dec, R::link),
    FIELD(Obj_area0, obj_mat_link, dec, R::link),
    FIELD(Obj_area0, obj_anim_link, dec, R::link),
    FIELD(Obj_area0, obj_coll_link, dec, R::link),
    FIELD(Obj_area0, korvane_extension_block_size, dec, R::ext),
    FIELD(Obj_area0, user_extension_block_size, dec, R::ext),
};

// shape_type is the only word here with role value. The triangle link is written in hex, as the
// parent link of an object is, and the material link in decimal.
constexpr TavoField shape_fields[] = {
    FIELD(Shape_area0, shape_tag, hex, R::tag),
    FIELD(Shape_area0, this_shape_index, dec, R::own),
    FIELD(Shape_area0, shape_size, dec, R::size),
    FIELD(Shape_area0, shape_name_index, dec, R::name),
    FIELD(Shape_area0, shape_type, hex, R::value),
    FIELD(Shape_area0, shape_tri_link, hex, R::link),
    FIELD(Shape_area0, shape_mat_link, dec, R::link),
    FIELD(Shape_area0, shape_part_num, dec, R::count),
    FIELD(Shape_area0, korvane_extension_block_size, dec, R::ext),
    FIELD(Shape_area0, user_extension_block_size, dec, R::ext),
};

// No row has role value, so a part offers nothing to set directly: its material and triangle group
// are links and its triangle number is a count.
constexpr TavoField part_fields[] = {
    FIELD(Part_area0, part_tag, hex, R::tag),
    FIELD(Part_area0, this_part_index, dec, R::own),
    FIELD(Part_area0, part_size, dec, R::size),
    FIELD(Part_area0, part_name_index, dec, R::name),
    FIELD(Part_area0, mat_index, dec, R::link),
    FIELD(Part_area0, tri_group_index, dec, R::link),
    FIELD(Part_area0, part_tri_num, dec, R::count),
    FIELD(Part_area0, korvane_extension_block_size, dec, R::ext),
    FIELD(Part_area0, user_extension_block_size, dec, R::ext),
};

// The four prim colour words are floats: the table word holds the bit pattern, so a new value must
// be stored as bits and not converted to an integer. For example, 1.0 is stored as 0x3f800000.
// local_light_index and tex_num sit among the settable words but have the roles link and count.
constexpr TavoField mat_fields[] = {
    FIELD(Mat_area0, mat_tag, hex, R::tag),
    FIELD(Mat_area0, this_mat_index, dec, R::own),
    FIELD(Mat_area0, mat_size, dec, R::size),
    FIELD(Mat_area0, mat_name_index, dec, R::name),
    FIELD(Mat_area0, mat_type, hex, R::value),
    FIELD(Mat_area0, mat_shade_type, hex, R::value),
    FIELD(Mat_area0, mat_color_type0, hex, R::value),
    FIELD(Mat_area0, mat_color_type1, hex, R::value),
    FIELD(Mat_area0, mat_alpha_type0, hex, R::value),
    FIELD(Mat_area0, mat_alpha_type1, hex, R::value),
    FIELD(Mat_area0, prim_red, flt, R::value),
    FIELD(Mat_area0, prim_green, flt, R::value),
    FIELD(Mat_area0, prim_blue, flt, R::value),
    FIELD(Mat_area0, prim_alpha, flt, R::value),
    FIELD(Mat_area0, usr_flag0, hex, R::value),
    FIELD(Mat_area0, usr_flag1, hex, R::value),
    FIELD(Mat_area0, usr_flag2, hex, R::value),
    FIELD(Mat_area0, usr_flag3, hex, R::value),
    FIELD(Mat_area0, usr_flag4, hex, R::value),
    FIELD(Mat_area0, usr_flag5, hex, R::value),
    FIELD(Mat_area0, usr_flag6, hex, R::value),
    FIELD(Mat_area0, usr_flag7, hex, R::value),
    FIELD(Mat_area0, local_light_index, dec, R::link),
    FIELD(Mat_area0, tex_num, dec, R::count),
    FIELD(Mat_area0, korvane_extension_block_size, dec, R::ext),
    FIELD(Mat_area0, user_extension_block_size, dec, R::ext),
};

// Three words have role size: the header's, the whole texture's and the data area's. tex_anim has
// role layout, which keeps it out of the settable fields, while the frame rate beside it can be
// set.
constexpr TavoField tex_fields[] = {
    FIELD(TexHeader, tex_tag, hex, R::tag),
    FIELD(TexHeader, this_tex_index, dec, R::own),
    FIELD(TexHeader, tex_header_size, dec, R::size),
    FIELD(TexHeader, tex_size, dec, R::size),
    FIELD(TexHeader, tex_name_index, dec, R::name),
    FIELD(TexHeader, tex_type, hex, R::value),
    FIELD(TexHeader, tex_wrap_s, hex, R::value),
    FIELD(TexHeader, tex_wrap_t, hex, R::value),
    FIELD(TexHeader, tex_anim, dec, R::layout),
    FIELD(TexHeader, tex_data_area_size, dec, R::size),
    FIELD(TexHeader, tex_anim_frame_rate, dec, R::value),
    FIELD(TexHeader, korvane_extension_block_size, dec, R::ext),
    FIELD(TexHeader, user_extension_block_size, dec, R::ext),
};

// As with textures, header and group have a size word each. anim_type has role layout and anim_num
// role count; only the frame rate, the loop word and the rotation order can be set.
constexpr TavoField anim_fields[] = {
    FIELD(AnimGroupHeader, anim_group_tag, hex, R::tag),
    FIELD(AnimGroupHeader, this_anim_group_index, dec, R::own),
    FIELD(AnimGroupHeader, anim_group_header_size, dec, R::size),
    FIELD(AnimGroupHeader, anim_group_size, dec, R::size),
    FIELD(AnimGroupHeader, anim_name_index, dec, R::name),
    FIELD(AnimGroupHeader, anim_type, dec, R::layout),
    FIELD(AnimGroupHeader, frame_rate, dec, R::value),
    FIELD(AnimGroupHeader, anim_num, dec, R::count),
    FIELD(AnimGroupHeader, anim_loop, dec, R::value),
    FIELD(AnimGroupHeader, anim_rot_mtx_order, dec, R::value),
    FIELD(AnimGroupHeader, korvane_extension_block_size, dec, R::ext),
    FIELD(AnimGroupHeader, user_extension_block_size, dec, R::ext),
};

// The look-at, eye and up object words have role value and not link, so they are set like plain
// numbers and code that goes by role link does not find them. The clip planes, fovy, aspect and
// scale are float bit patterns.
constexpr TavoField cam_fields[] = {
    FIELD(Cam_area0, cam_tag, hex, R::tag),
    FIELD(Cam_area0, this_cam_index, dec, R::own),
    FIELD(Cam_area0, cam_size, dec, R::size),
    FIELD(Cam_area0, cam_name_index, dec, R::name),
    FIELD(Cam_area0, cam_type, dec, R::value),
    FIELD(Cam_area0, cam_near_clip, flt, R::value),
    FIELD(Cam_area0, cam_far_clip, flt, R::value),
    FIELD(Cam_area0, cam_right_clip, flt, R::value),
    FIELD(Cam_area0, cam_left_clip, flt, R::value),
    FIELD(Cam_area0, cam_top_clip, flt, R::value),
    FIELD(Cam_area0, cam_bottom_clip, flt, R::value),
    FIELD(Cam_area0, cam_fovy, flt, R::value),
    FIELD(Cam_area0, cam_aspect, flt, R::value),
    FIELD(Cam_area0, cam_scale, flt, R::value),
    FIELD(Cam_area0, cam_lookat_obj, dec, R::value),
    FIELD(Cam_area0, cam_eye_obj, dec, R::value),
    FIELD(Cam_area0, cam_up_obj, dec, R::value),
    FIELD(Cam_area0, korvane_extension_block_size, dec, R::ext),
    FIELD(Cam_area0, user_extension_block_size, dec, R::ext),
};

// Only the three ambient floats can be set. light_type has role layout and dir_light_num role
// count, so neither is changed on its own.
constexpr TavoField light_fields[] = {
    FIELD(LightHeader, light_tag, hex, R::tag),
    FIELD(LightHeader, this_light_index, dec, R::own),
    FIELD(LightHeader, light_header_size, dec, R::size),
    FIELD(LightHeader, light_size, dec, R::size),
    FIELD(LightHeader, light_name_index, dec, R::name),
    FIELD(LightHeader, light_type, dec, R::layout),
    FIELD(LightHeader, ambient_r, flt, R::value),
    FIELD(LightHeader, ambient_g, flt, R::value),
    FIELD(LightHeader, ambient_b, flt, R::value),
    FIELD(LightHeader, dir_light_num, dec, R::count),
    FIELD(LightHeader, korvane_extension_block_size, dec, R::ext),
    FIELD(LightHeader, user_extension_block_size, dec, R::ext),
};

// fog_near and fog_far are integers, unlike the float clip planes of a camera. Everything between
// the name and the extension sizes has role value, so this kind has no link, count or layout
// words.
constexpr TavoField env_fields[] = {
    FIELD(Env_area0, env_tag, hex, R::tag),
    FIELD(Env_area0, this_env_index, dec, R::own),
    FIELD(Env_area0, env_size, dec, R::size),
    FIELD(Env_area0, env_name_index, dec, R::name),
    FIELD(Env_area0, fog, hex, R::value),
    FIELD(Env_area0, fog_color, hex, R::value),
    FIELD(Env_area0, fog_near, dec, R::value),
    FIELD(Env_area0, fog_far, dec, R::value),
    FIELD(Env_area0, fill_color, hex, R::value),
    FIELD(Env_area0, fill_depth, hex, R::value),
    FIELD(Env_area0, bg_sprite_img, dec, R::value),
    FIELD(Env_area0, bg_sprite_depth, dec, R::value),
    FIELD(Env_area0, korvane_extension_block_size, dec, R::ext),
    FIELD(Env_area0, user_extension_block_size, dec, R::ext),
};

#undef FIELD

// The records of an item list: `items` in the tables, with the list's item size table `sizes` in its
// header `head`, and the list's bytes kept as read in `list`.
template <auto items, auto list, auto head, auto sizes> struct ItemRecords {
    // The shorter of the record table and the size table, so an index below the count is valid in
    // both: with 5 records and 3 sizes the count is 3.
    static std::size_t count(const TavoTables &t) {
        return std::min((t.*items).size(), ((t.*head).*sizes).size());
    }
    static const UnreadBytes &unread(const TavoTables &t) { return (t.*list).unread; }
    // Does not check the index; find_record() does that first. The pointer goes into the vector's
    // own storage, so it must not be kept across anything that makes the table grow.
    static u32 *words(TavoTables &t, u32 index) {
        auto &h = (t.*items)[index].h;
        static_assert(sizeof h % 4 == 0);
        return reinterpret_cast<u32 *>(&h);
    }
    // sizeof does not evaluate its operand: no TavoTables is built and element 0 need not exist.
    static constexpr std::size_t word_count = sizeof((TavoTables{}.*items)[0].h) / 4;
    static constexpr TavoKindRecords records{count, unread, words, word_count};
};

// clang-format off
#define ITEMS(items, list, head, sizes) \
    ItemRecords<&TavoTables::items, &TavoTables::list, &TavoTables::head, \
                &decltype(TavoTables::head)::sizes>::records
// clang-format on

constexpr TavoKindRecords scene_records{
    [](const TavoTables &t) -> std::size_t { return t.fh.scene_list_num != 0 ? 1 : 0; },
    [](const TavoTables &t) -> const UnreadBytes & { return t.scenel.unread; },
    [](TavoTables &t, u32) { return reinterpret_cast<u32 *>(&t.sh); },
    sizeof(Scene_header) / 4,
};

// In TavoKindId order: kind_of(id) is kinds[id].
constexpr TavoKind kinds[] = {
    {"scene", SCENE_HEADER_TAG, TavoKindId::scene, "Scene", "scene", scene_fields, scene_records},
    {"obj", OBJ_TAG, TavoKindId::obj, "Obj", "object", obj_fields, ITEMS(obj, objl, objlh, obj_num_byte)},
    {"shape", SHAPE_TAG, TavoKindId::shape, "Shape", "shape", shape_fields,
     ITEMS(shape, shapel, shplh, shape_num_byte)},
    {"part", PART_TAG, TavoKindId::part, "Part", "part", part_fields,
     ITEMS(part, partl, partlh, part_num_byte)},
    {"mat", MAT_TAG, TavoKindId::mat, "Mat", "material", mat_fields, ITEMS(mat, matl, matlh, mat_num_byte)},
    {"tex", TEX_TAG, TavoKindId::tex, "Tex", "texture", tex_fields, ITEMS(tex, texl, texlh, tex_num_byte)},
    {"anim", ANIM_GROUP_TAG, TavoKindId::anim, "Anim", "animation", anim_fields,
     ITEMS(animg, animl, animlh, anim_group_num_byte)},
    {"cam", CAM_TAG, TavoKindId::cam, "Cam", "camera", cam_fields, ITEMS(cam, caml, camlh, cam_num_byte)},
    {"light", LIGHT_TAG, TavoKindId::light, "Light", "light", light_fields,
     ITEMS(light, lightl, llh, light_num_byte)},
    {"env", ENV_TAG, TavoKindId::env, "Env", "environment", env_fields, ITEMS(env, envl, elh, env_num_byte)},
};

#undef ITEMS

// True when row i has id i and the last row is env. The second test catches a missing or extra row
// at the end, which the loop alone would let through. A new id placed after env must be named here
// instead of it.
constexpr bool in_id_order() {
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        if (static_cast<std::size_t>(kinds[i].id) != i)
            return false;
    return std::size(kinds) == static_cast<std::size_t>(TavoKindId::env) + 1;
}
static_assert(in_id_order(), "kind_of(id) reads kinds[id]: one row per kind, in TavoKindId order");

} // namespace

// The match is exact and case matters. The result points to a row of a constant table, so it stays
// valid and is not the caller's to free; null means the kind has no such field.
const TavoField *TavoKind::field(std::string_view name) const {
    for (const TavoField &f : fields)
        if (name == f.name)
            return &f;
    return nullptr;
}

// Goes by role because the member has another name in each struct, such as obj_name_index or
// anim_name_index. Each table above has one such row, so the first hit is the only one.
const TavoField *TavoKind::nameField() const {
    for (const TavoField &f : fields)
        if (f.role == FieldRole::name)
            return &f;
    return nullptr;
}

std::span<const TavoKind> tavo_kinds() {
    return kinds;
}

// An unknown word gives null and no default kind, so the caller can report it.
const TavoKind *kind_of_word(std::string_view word) {
    for (const TavoKind &k : kinds)
        if (word == k.word)
            return &k;
    return nullptr;
}

const TavoKind *kind_of_tag(u32 tag) {
    for (const TavoKind &k : kinds)
        if (tag == k.tag)
            return &k;
    return nullptr;
}

// Has no range check, unlike the searches above: id must be a real TavoKindId, not a number cast
// from input.
const TavoKind &kind_of(TavoKindId id) {
    return kinds[static_cast<int>(id)];
}

// Counted anew at each call, so it follows the tables as they change. For the scene it is 1 or 0,
// depending on whether the file header lists a scene.
std::size_t record_count(const TavoKind &kind) {
    return kind.records.count(tavo_tables);
}

// Bytes in `whole` mean that the entire list was kept as read, so its records must not be edited.
bool list_kept_raw(const TavoKind &kind) {
    return !kind.records.unread(tavo_tables).whole.empty();
}

// On success `reason` is left as it was, so the caller must test the returned words and not the
// text. The words are the live ones: for an edit that can be undone, pass them to
// history::touch_words before the first write.
RecordWords find_record(const TavoKind &kind, u32 index, std::string &reason) {
    const bool scene = kind.id == TavoKindId::scene;
    // Tested before the index, so that a damaged list is reported as such even when the index is
    // out of range too.
    if (list_kept_raw(kind)) {
        reason = std::string(scene ? "the scene list" : "its list") +
                 " was damaged and is kept as read; it cannot be changed";
        return {};
    }
    const std::size_t count = record_count(kind);
    // With 4 records the last valid index is 3, and 4 gives "there is no record 4 (the table holds
    // 4)". An empty table refuses every index.
    if (index >= count) {
        // The scene count is at most 1, so index 0 arrives here only when there is no header; a
        // higher index gets the other text in either case.
        if (scene)
            reason = index != 0 ? "a scene has one header, scene_0" : "the file has no scene header";
        else
            reason = "there is no record " + std::to_string(index) + " (the table holds " +
                     std::to_string(count) + ")";
        return {};
    }
    return {kind.records.words(tavo_tables, index), kind.records.word_count};
}
