#include "tavo/edit/kinds.h"

#include "tavo/tables.h"

#include <cstddef>
#include <cstring>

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

constexpr TavoKind kinds[] = {
    {"scene", SCENE_HEADER_TAG, TavoKindId::scene, "Scene", scene_fields},
    {"obj", OBJ_TAG, TavoKindId::obj, "Obj", obj_fields},
    {"shape", SHAPE_TAG, TavoKindId::shape, "Shape", shape_fields},
    {"part", PART_TAG, TavoKindId::part, "Part", part_fields},
    {"mat", MAT_TAG, TavoKindId::mat, "Mat", mat_fields},
    {"tex", TEX_TAG, TavoKindId::tex, "Tex", tex_fields},
    {"anim", ANIM_GROUP_TAG, TavoKindId::anim, "Anim", anim_fields},
    {"cam", CAM_TAG, TavoKindId::cam, "Cam", cam_fields},
    {"light", LIGHT_TAG, TavoKindId::light, "Light", light_fields},
    {"env", ENV_TAG, TavoKindId::env, "Env", env_fields},
};

// The fixed part of item `index` of `items`, unless the index is beyond the table or the list
// was kept as raw bytes.
template <class Item>
RecordWords item_words(std::vector<Item> &items, const UnreadBytes &unread, u32 index, std::string &reason) {
    if (!unread.whole.empty()) {
        reason = "its list was damaged and is kept as read; it cannot be changed";
        return {};
    }
    if (index >= items.size()) {
        reason = "there is no record " + std::to_string(index) + " (the table holds " +
                 std::to_string(items.size()) + ")";
        return {};
    }
    static_assert(sizeof(items[index].h) % 4 == 0);
    return {reinterpret_cast<u32 *>(&items[index].h), sizeof(items[index].h) / 4};
}

} // namespace

const TavoField *TavoKind::field(std::string_view name) const {
    for (const TavoField &f : fields)
        if (name == f.name)
            return &f;
    return nullptr;
}

const TavoField *TavoKind::nameField() const {
    for (const TavoField &f : fields)
        if (f.role == FieldRole::name)
            return &f;
    return nullptr;
}

std::span<const TavoKind> tavo_kinds() {
    return kinds;
}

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

const TavoKind &kind_of(TavoKindId id) {
    return kinds[static_cast<int>(id)];
}

RecordWords find_record(const TavoKind &kind, u32 index, std::string &reason) {
    TavoTables &t = tavo_tables;
    switch (kind.id) {
    case TavoKindId::scene:
        if (!t.scenel.unread.whole.empty()) {
            reason = "the scene list was damaged and is kept as read; it cannot be changed";
            return {};
        }
        if (t.fh.scene_list_num == 0 || index != 0) {
            reason = index != 0 ? "a scene has one header, scene_0" : "the file has no scene header";
            return {};
        }
        return {reinterpret_cast<u32 *>(&t.sh), sizeof t.sh / 4};
    case TavoKindId::obj:
        return item_words(t.obj, t.objl.unread, index, reason);
    case TavoKindId::shape:
        return item_words(t.shape, t.shapel.unread, index, reason);
    case TavoKindId::part:
        return item_words(t.part, t.partl.unread, index, reason);
    case TavoKindId::mat:
        return item_words(t.mat, t.matl.unread, index, reason);
    case TavoKindId::tex:
        return item_words(t.tex, t.texl.unread, index, reason);
    case TavoKindId::anim:
        return item_words(t.animg, t.animl.unread, index, reason);
    case TavoKindId::cam:
        return item_words(t.cam, t.caml.unread, index, reason);
    case TavoKindId::light:
        return item_words(t.light, t.lightl.unread, index, reason);
    case TavoKindId::env:
        return item_words(t.env, t.envl.unread, index, reason);
    }
    reason = "unknown kind";
    return {};
}
