// Records of the scene file. Every field is one 32-bit word (u32 or float); in the file the words are
// big-endian, in memory they are host order. A record's fixed part (the member `h` of the item records)
// has exactly the file layout, so it is loaded and stored word by word (tavo/bytes.h).
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

using u32 = std::uint32_t;

// An extension block: opaque bytes, empty when its length is 0.
using ExtBlock = std::vector<std::uint8_t>;

// ---- file header and scene ----

struct File_header {
    u32 version;
    u32 file_size;
    u32 header_tag;
    u32 file_header_num;
    u32 scene_list_num;
    u32 env_list_num;
    u32 cam_list_num;
    u32 light_list_num;
    u32 obj_list_num;
    u32 shape_list_num;
    u32 vtx_list_num;
    u32 color_list_num;
    u32 vector_list_num;
    u32 st_list_num;
    u32 tri_list_num;
    u32 part_list_num;
    u32 mat_list_num;
    u32 tex_list_num;
    u32 tex_img_list_num;
    u32 anim_list_num;
    u32 coll_list_num;
    u32 switch_list_num;
    u32 name_list_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};

struct File_header_ext {
    ExtBlock k_ext;
    ExtBlock u_ext;
};

struct Scene_header {
    u32 scene_header_tag;
    u32 scene_header_size;
    u32 scene_size;
    u32 scene_cfg;
    u32 scene_name_index;
    u32 scene_obj_link_num;
    u32 scene_env_link_num;
    u32 scene_cam_link_num;
    u32 scene_light_link_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};

// The bytes of a list that its tables do not describe, kept so that a scene read and written back
// unchanged is the file that was read, damaged or not, and never a file that fails to read.
struct UnreadBytes {
    // The whole list, when reading stopped at a damaged tag or item: written in place of its tables.
    std::vector<std::uint8_t> whole;
    // What follows the list's contents when its size field makes it longer: written after them.
    std::vector<std::uint8_t> rest;
};

struct SceneList {
    ExtBlock k_ext;
    ExtBlock u_ext;
    UnreadBytes unread;
};

// ---- list headers: six words in the file, then the item size table ----

struct EnvListHeader0 {
    u32 env_list_tag;
    u32 env_list_header_size;
    u32 env_list_size;
    u32 env_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct CamListHeader0 {
    u32 cam_list_tag;
    u32 cam_list_header_size;
    u32 cam_list_size;
    u32 cam_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct LightListHeader0 {
    u32 light_list_tag;
    u32 light_list_header_size;
    u32 light_list_size;
    u32 light_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct ObjListHeader0 {
    u32 obj_list_tag;
    u32 obj_list_header_size;
    u32 obj_list_size;
    u32 obj_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct ShapeListHeader0 {
    u32 shape_list_tag;
    u32 shape_list_header_size;
    u32 shape_list_size;
    u32 shape_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct PartListHeader0 {
    u32 part_list_tag;
    u32 part_list_header_size;
    u32 part_list_size;
    u32 part_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct MatListHeader0 {
    u32 mat_list_tag;
    u32 mat_list_header_size;
    u32 mat_list_size;
    u32 mat_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct TexListHeader0 {
    u32 tex_list_tag;
    u32 tex_list_header_size;
    u32 tex_list_size;
    u32 tex_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct TexImgListHeader0 {
    u32 tex_img_list_tag;
    u32 tex_img_list_header_size;
    u32 tex_img_list_size;
    u32 tex_img_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct AnimListHeader0 {
    u32 anim_list_tag;
    u32 anim_list_header_size;
    u32 anim_list_size;
    u32 anim_group_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct NameListHeader0 {
    u32 name_list_tag;
    u32 name_list_header_size;
    u32 name_list_size;
    u32 name_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};

struct EnvListHeader {
    EnvListHeader0 h0;
    std::vector<u32> env_num_byte;
};
struct CamListHeader {
    CamListHeader0 h0;
    std::vector<u32> cam_num_byte;
};
struct LightListHeader {
    LightListHeader0 h0;
    std::vector<u32> light_num_byte;
};
struct ObjListHeader {
    ObjListHeader0 h0;
    std::vector<u32> obj_num_byte;
};
struct ShapeListHeader {
    ShapeListHeader0 h0;
    std::vector<u32> shape_num_byte;
};
struct PartListHeader {
    PartListHeader0 h0;
    std::vector<u32> part_num_byte;
};
struct MatListHeader {
    MatListHeader0 h0;
    std::vector<u32> mat_num_byte;
};
struct TexListHeader {
    TexListHeader0 h0;
    std::vector<u32> tex_num_byte;
};
struct TexImgListHeader {
    TexImgListHeader0 h0;
    std::vector<u32> tex_img_num_byte;
};
struct AnimListHeader {
    AnimListHeader0 h0;
    std::vector<u32> anim_group_num_byte;
};
struct NameListHeader {
    NameListHeader0 h0;
    std::vector<u32> name_num_byte;
};

// The list's own maker and user blocks, which follow its last item.
struct ListExt {
    ExtBlock k_ext;
    ExtBlock u_ext;
    UnreadBytes unread;
};
struct EnvList : ListExt {};
struct CamList : ListExt {};
struct LightList : ListExt {};
struct ObjList : ListExt {};
struct ShapeList : ListExt {};
struct PartList : ListExt {};
struct MatList : ListExt {};
struct TexList : ListExt {};
struct AnimList : ListExt {};
struct NameList : ListExt {};

// ---- environment, camera, light ----

struct Env_area0 {
    u32 env_tag;
    u32 this_env_index;
    u32 env_size;
    u32 env_name_index;
    u32 fog;
    u32 fog_color;
    u32 fog_near;
    u32 fog_far;
    u32 fill_color;
    u32 fill_depth;
    u32 bg_sprite_img;
    u32 bg_sprite_depth;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct Env_area {
    Env_area0 h;
    ExtBlock k_ext;
    ExtBlock u_ext;
};

struct Cam_area0 {
    u32 cam_tag;
    u32 this_cam_index;
    u32 cam_size;
    u32 cam_name_index;
    u32 cam_type;
    float cam_near_clip;
    float cam_far_clip;
    float cam_right_clip;
    float cam_left_clip;
    float cam_top_clip;
    float cam_bottom_clip;
    float cam_fovy;
    float cam_aspect;
    float cam_scale;
    u32 cam_lookat_obj;
    u32 cam_eye_obj;
    u32 cam_up_obj;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct Cam_area {
    Cam_area0 h;
    ExtBlock k_ext;
    ExtBlock u_ext;
};

struct LightHeader {
    u32 light_tag;
    u32 this_light_index;
    u32 light_header_size;
    u32 light_size;
    u32 light_name_index;
    u32 light_type;
    float ambient_r;
    float ambient_g;
    float ambient_b;
    u32 dir_light_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct LIGHT_TYPE_DIRECTION_S {
    u32 dir_light_tag;
    u32 this_dir_light_index;
    u32 dir_light_size;
    float dir_color_r;
    float dir_color_g;
    float dir_color_b;
    float dir_x;
    float dir_y;
    float dir_z;
};
struct LIGHT_TYPE_POSITION_S {
    u32 dir_light_tag;
    u32 this_dir_light_index;
    u32 dir_light_size;
    float dir_color_r;
    float dir_color_g;
    float dir_color_b;
    float pos_x;
    float pos_y;
    float pos_z;
    float dir_a1;
    float dir_a2;
};
// One 44-byte slot; the light's type says which member is meaningful. A directional record fills
// only the first 36 bytes.
union LIGHT_TYPE_S {
    LIGHT_TYPE_DIRECTION_S dir;
    LIGHT_TYPE_POSITION_S pos;
};
inline constexpr u32 LIGHT_TYPE_DIRECTION = 0;
inline constexpr u32 LIGHT_TYPE_POSITION = 1;

struct Light_area {
    LightHeader h;
    std::vector<LIGHT_TYPE_S> DirLight; // dir_light_num slots; empty for a light of another type
    ExtBlock k_ext;
    ExtBlock u_ext;
};

// ---- object, shape, part, material ----

struct Obj_area0 {
    u32 obj_tag;
    u32 this_obj_index;
    u32 obj_size;
    u32 obj_name_index;
    u32 obj_state;
    u32 obj_type;
    u32 obj_group;
    u32 obj_pri;
    u32 obj_render_cycle_type;
    u32 obj_render_pri;
    u32 obj_render_type0;
    u32 obj_render_type1;
    u32 have_link_billboard;
    u32 obj_lod_num;
    u32 obj_child_num;
    u32 obj_parent_link;
    u32 obj_shape_link;
    u32 obj_mat_link;
    u32 obj_anim_link;
    u32 obj_coll_link;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct Obj_area {
    Obj_area0 h;
    std::vector<float> obj_lod_dist; // obj_lod_num entries
    std::vector<u32> obj_lod_link;   // obj_lod_num entries
    std::vector<u32> obj_child_link; // obj_child_num entries
    ExtBlock k_ext;
    ExtBlock u_ext;
};

struct Shape_area0 {
    u32 shape_tag;
    u32 this_shape_index;
    u32 shape_size;
    u32 shape_name_index;
    u32 shape_type;
    u32 shape_tri_link;
    u32 shape_mat_link;
    u32 shape_part_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct Shape_area {
    Shape_area0 h;
    std::vector<u32> shape_part_link;
    ExtBlock k_ext;
    ExtBlock u_ext;
};

struct Part_area0 {
    u32 part_tag;
    u32 this_part_index;
    u32 part_size;
    u32 part_name_index;
    u32 mat_index;
    u32 tri_group_index;
    u32 part_tri_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct Part_area {
    Part_area0 h;
    std::vector<u32> tri_index;
    ExtBlock k_ext;
    ExtBlock u_ext;
};

struct Mat_area0 {
    u32 mat_tag;
    u32 this_mat_index;
    u32 mat_size;
    u32 mat_name_index;
    u32 mat_type;
    u32 mat_shade_type;
    u32 mat_color_type0;
    u32 mat_color_type1;
    u32 mat_alpha_type0;
    u32 mat_alpha_type1;
    float prim_red;
    float prim_green;
    float prim_blue;
    float prim_alpha;
    u32 usr_flag0;
    u32 usr_flag1;
    u32 usr_flag2;
    u32 usr_flag3;
    u32 usr_flag4;
    u32 usr_flag5;
    u32 usr_flag6;
    u32 usr_flag7;
    u32 local_light_index;
    u32 tex_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct Mat_area {
    Mat_area0 h;
    std::vector<u32> tex_index;
    ExtBlock k_ext;
    ExtBlock u_ext;
};

// ---- texture, texture image ----

struct TexHeader {
    u32 tex_tag;
    u32 this_tex_index;
    u32 tex_header_size;
    u32 tex_size;
    u32 tex_name_index;
    u32 tex_type;
    u32 tex_wrap_s;
    u32 tex_wrap_t;
    u32 tex_anim;
    u32 tex_data_area_size;
    u32 tex_anim_frame_rate;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
// Data area of a still texture (tex_anim == 0), 28 bytes.
struct TexData_ANIM_OFF {
    u32 tex_img_width;
    u32 tex_img_height;
    u32 tex_tile_width;
    u32 tex_tile_height;
    u32 tex_offset_x;
    u32 tex_offset_y;
    u32 tex_img_index;
};
// Data area of an animated texture: five words, then the key arrays of the non-zero counts.
struct TexData_ANIM_ON {
    u32 tex_img_width;
    u32 tex_img_height;
    u32 tex_tile_scale_num;
    u32 tex_tile_offset_num;
    u32 tex_tile_img_num;
    std::vector<u32> tex_tile_scale_key; // tex_tile_scale_num each
    std::vector<u32> tex_tile_width;
    std::vector<u32> tex_tile_height;
    std::vector<u32> tex_tile_offset_key; // tex_tile_offset_num each
    std::vector<u32> tex_tile_offset_x;
    std::vector<u32> tex_tile_offset_y;
    std::vector<u32> tex_tile_img_key; // tex_tile_img_num each
    std::vector<u32> tex_tile_img_index;
};
inline constexpr u32 TEXDATA_ANIM_ON_FIXED = 20;
// The two data area layouts. The file holds one of them; `tex_anim` says which member is meaningful
// (a C union cannot own the key arrays, so both members exist side by side).
struct TexData_area {
    TexData_ANIM_OFF anim_off;
    TexData_ANIM_ON anim_on;
};
struct Tex_area {
    TexHeader h;
    TexData_area texdata;
    ExtBlock k_ext;
    ExtBlock u_ext;
};

struct TexImgHeader {
    u32 tex_img_tag;
    u32 this_tex_img_index;
    u32 tex_img_header_size;
    u32 tex_img_size;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct TexImg_area {
    TexImgHeader h;
    std::vector<std::uint8_t> TexImgData; // tex_img_size - tex_img_header_size texel bytes
};

// ---- animation ----

struct AnimGroupHeader {
    u32 anim_group_tag;
    u32 this_anim_group_index;
    u32 anim_group_header_size;
    u32 anim_group_size;
    u32 anim_name_index;
    u32 anim_type;
    u32 frame_rate;
    u32 anim_num;
    u32 anim_loop;
    u32 anim_rot_mtx_order;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct ANIM_TYPE_STATIC_S {
    u32 anim_tag;
    u32 this_anim_index;
    u32 anim_size;
    float translate_x;
    float translate_y;
    float translate_z;
    float rotate_axis_x;
    float rotate_axis_y;
    float rotate_axis_z;
    u32 rotate_expand_flag;
    float scale_x;
    float scale_y;
    float scale_z;
};
using ANIM_TYPE_FULL_S = ANIM_TYPE_STATIC_S;
struct ANIM_TYPE_KEY_S {
    u32 anim_tag;
    u32 this_anim_index;
    u32 anim_size;
    u32 key;
    u32 next_key;
    u32 interpolation_type;
    float translate_x;
    float translate_y;
    float translate_z;
    float rotate_axis_x;
    float rotate_axis_y;
    float rotate_axis_z;
    u32 rotate_expand_flag;
    float scale_x;
    float scale_y;
    float scale_z;
};
struct ANIM_TYPE_BILLBOARD_S {
    u32 anim_tag;
    u32 this_anim_index;
    u32 anim_size;
    u32 lookat_obj_index;
    u32 upper_obj_index;
};
// One 64-byte slot; the group's anim_type says which member is meaningful (static and full frame
// records share a layout). Shorter records fill the front of the slot.
union ANIM_TYPE_S {
    ANIM_TYPE_STATIC_S static_anim;
    ANIM_TYPE_FULL_S full_anim;
    ANIM_TYPE_KEY_S key_anim;
    ANIM_TYPE_BILLBOARD_S billboard_anim;
};
inline constexpr u32 ANIM_TYPE_STATIC = 0;
inline constexpr u32 ANIM_TYPE_FULL = 2;
inline constexpr u32 ANIM_TYPE_KEY = 3;
inline constexpr u32 ANIM_TYPE_BILLBOARD = 4;

struct AnimGroup {
    AnimGroupHeader h;
    std::vector<ANIM_TYPE_S> Anim; // anim_num slots; empty for a group of another type
    ExtBlock k_ext;
    ExtBlock u_ext;
};

// ---- names ----

struct Name_area0 {
    u32 name_tag;
    u32 this_name_index;
    u32 name_header_size;
    u32 name_size;
};
struct Name_area {
    Name_area0 h;
    // The name text words as raw bytes in file order ((name_size - name_header_size + 3) / 4 words,
    // zero-padded), so the characters read directly as text on any host.
    std::vector<char> node_name;
};

// ---- raw lists: carried as bytes, declared for the producer's and converter's sake ----

struct VtxListHeader0 {
    u32 vtx_list_tag;
    u32 vtx_list_header_size;
    u32 vtx_list_size;
    u32 vtx_group_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct VtxListHeader {
    VtxListHeader0 h0;
    std::vector<u32> vtx_group_num_byte;
};
struct VtxGroupHeader {
    u32 vtx_group_tag;
    u32 this_vtx_group_index;
    u32 vtx_group_header_size;
    u32 vtx_group_size;
    u32 vtx_group_name_index;
    u32 vtx_num;
};
struct Vtx_area {
    float x;
    float y;
    float z;
};

struct ColorListHeader0 {
    u32 color_list_tag;
    u32 color_list_header_size;
    u32 color_list_size;
    u32 tri_color_group_num;
    u32 vtx_color_group_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct ColorListHeader {
    ColorListHeader0 h0;
    std::vector<u32> tri_color_group_size;
    std::vector<u32> vtx_color_group_size;
};
struct TriColorGroupHeader {
    u32 tri_color_group_tag;
    u32 this_tri_color_group_index;
    u32 tri_color_group_header_size;
    u32 tri_color_group_size;
    u32 tri_color_num;
};
struct VtxColorGroupHeader {
    u32 vtx_color_group_tag;
    u32 this_vtx_color_group_index;
    u32 vtx_color_group_header_size;
    u32 vtx_color_group_size;
    u32 vtx_color_num;
};
struct Color_area {
    float red;
    float green;
    float blue;
    float alpha;
};

struct VectorListHeader0 {
    u32 vector_list_tag;
    u32 vector_list_header_size;
    u32 vector_list_size;
    u32 tri_nv_group_num;
    u32 vtx_nv_group_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct VectorListHeader {
    VectorListHeader0 h0;
    std::vector<u32> tri_nv_group_size;
    std::vector<u32> vtx_nv_group_size;
};
struct TriNvGroupHeader {
    u32 tri_nv_group_tag;
    u32 this_tri_nv_group_index;
    u32 tri_nv_group_header_size;
    u32 tri_nv_group_size;
    u32 tri_nv_num;
};
struct VtxNvGroupHeader {
    u32 vtx_nv_group_tag;
    u32 this_vtx_nv_group_index;
    u32 vtx_nv_group_header_size;
    u32 vtx_nv_group_size;
    u32 vtx_nv_num;
};
struct Vector_area {
    float x;
    float y;
    float z;
};

struct StListHeader0 {
    u32 st_list_tag;
    u32 st_list_header_size;
    u32 st_list_size;
    u32 st_group_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct StListHeader {
    StListHeader0 h0;
    std::vector<u32> st_group_size;
};
struct StGroupHeader {
    u32 st_group_tag;
    u32 this_st_group_index;
    u32 st_group_heade_size;
    u32 st_group_size;
    u32 st_num;
};
struct St_area {
    float s_texture_coordinate;
    float t_texture_coordinate;
};

struct TriListHeader0 {
    u32 tri_list_tag;
    u32 tri_list_header_size;
    u32 tri_list_size;
    u32 tri_group_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct TriListHeader {
    TriListHeader0 h0;
    std::vector<u32> tri_group_num_byte;
};
struct TriGroupHeader {
    u32 tri_group_tag;
    u32 this_tri_group_index;
    u32 tri_group_header_size;
    u32 tri_group_size;
    u32 tri_group_name_index;
    u32 tri_anim_type;
    u32 tri_anim_frame_num;
    u32 tri_num;
};
// Animation references of a triangle group: a key count, then that many keys and group indices.
struct ReferenceVtxData {
    u32 ref_key_num;
};
struct ReferenceTriColorData {
    u32 ref_key_num;
};
struct ReferenceVtxColorData {
    u32 ref_key_num;
};
struct ReferenceTriNvData {
    u32 ref_key_num;
};
struct ReferenceVtxNvData {
    u32 ref_key_num;
};
struct ReferenceStData {
    u32 ref_key_num;
};
struct Tri_corner {
    u32 vtx_index;
    u32 st_index;
    u32 vtx_nv_index;
    u32 vtx_color_index;
};
struct Tri_area {
    u32 tri_tag;
    u32 this_tri_index;
    u32 tri_size;
    u32 tri_nv_index;
    u32 tri_color_index;
    Tri_corner corner[3];
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};

struct CollListHeader0 {
    u32 coll_list_tag;
    u32 coll_list_header_size;
    u32 coll_list_size;
    u32 coll_group_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct CollListHeader {
    CollListHeader0 h0;
    std::vector<u32> coll_group_num_byte;
};
struct CollGroupHeader0 {
    u32 coll_group_tag;
    u32 this_coll_group_index;
    u32 coll_group_header_size;
    u32 coll_group_size;
    u32 coll_num;
};
struct CollHeader {
    u32 coll_tag;
    u32 this_coll_index;
    u32 coll_header_size;
    u32 coll_size;
    u32 coll_name_index;
    u32 coll_type;
};
struct Coll_terrain {
    u32 x_subdivide;
    u32 z_subdivide;
    u32 shape_list_index;
};
struct Coll_point {
    float x;
    float y;
    float z;
};
struct Coll_circle {
    float center_x;
    float center_y;
    float center_z;
    float normal_x;
    float normal_y;
    float normal_z;
    float radius;
};
struct Coll_sphere {
    float center_x;
    float center_y;
    float center_z;
    float radius;
};
struct Coll_cylinder {
    float radius;
    float height;
};
struct Coll_box {
    float length_x;
    float length_y;
    float length_z;
};

struct SwitchListHeader0 {
    u32 switch_list_tag;
    u32 switch_list_header_size;
    u32 switch_list_size;
    u32 switch_num;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct SwitchListHeader {
    SwitchListHeader0 h0;
    std::vector<u32> switch_num_byte;
};
struct Switch_area0 {
    u32 switch_tag;
    u32 this_switch_index;
    u32 switch_size;
    u32 link_list_type;
    u32 default_link_index;
    u32 case_node_num;
    u32 switch_condition;
    u32 korvane_extension_block_size;
    u32 user_extension_block_size;
};
struct Switch_area {
    Switch_area0 h;
    std::vector<u32> case_val;        // case_node_num entries
    std::vector<u32> case_dest_index; // case_node_num entries
};

// ---- tags and sizes ----

inline constexpr u32 FILE_HEADER_TAG = 0x00000000;
inline constexpr u32 SCENE_HEADER_TAG = 0x00010000;
inline constexpr u32 OBJ_LIST_TAG = 0x00020000;
inline constexpr u32 OBJ_TAG = 0x00020100;
inline constexpr u32 SHAPE_LIST_TAG = 0x00030000;
inline constexpr u32 SHAPE_TAG = 0x00030100;
inline constexpr u32 PART_LIST_TAG = 0x00090000;
inline constexpr u32 PART_TAG = 0x00090100;
inline constexpr u32 MAT_LIST_TAG = 0x000a0000;
inline constexpr u32 MAT_TAG = 0x000a0100;
inline constexpr u32 TEX_LIST_TAG = 0x000b0000;
inline constexpr u32 TEX_TAG = 0x000b0100;
inline constexpr u32 ANIM_LIST_TAG = 0x000c0000;
inline constexpr u32 ANIM_GROUP_TAG = 0x000c0100;
inline constexpr u32 CAM_LIST_TAG = 0x000e0000;
inline constexpr u32 CAM_TAG = 0x000e0100;
inline constexpr u32 LIGHT_LIST_TAG = 0x000f0000;
inline constexpr u32 LIGHT_TAG = 0x000f0100;
inline constexpr u32 ENV_LIST_TAG = 0x00100000;
inline constexpr u32 ENV_TAG = 0x00100100;
inline constexpr u32 NAME_LIST_TAG = 0x00110000;
inline constexpr u32 NAME_TAG = 0x00110100;
inline constexpr u32 TEX_IMG_LIST_TAG = 0x00120000;
inline constexpr u32 TEX_IMG_TAG = 0x00120100;

// Absent single links.
inline constexpr u32 NO_LINK = 0xffffffff;
inline constexpr u32 NO_MAT_INDEX = 0x80000000; // a part's mat_index

inline constexpr u32 LIST_HEADER_SIZE = 24;
inline constexpr u32 DIR_LIGHT_RECORD_SIZE = 36;
inline constexpr u32 POS_LIGHT_RECORD_SIZE = 44;

// Bytes of one light record in the file (records fill the front of their 44-byte slots); 0 for a light
// type without records.
inline u32 light_record_size(u32 light_type) {
    if (light_type == LIGHT_TYPE_DIRECTION)
        return DIR_LIGHT_RECORD_SIZE;
    if (light_type == LIGHT_TYPE_POSITION)
        return POS_LIGHT_RECORD_SIZE;
    return 0;
}

// Bytes of one animation record in the file (in its 64-byte slot); 0 for a group type without records.
inline u32 anim_record_size(u32 anim_type) {
    switch (anim_type) {
    case ANIM_TYPE_STATIC:
    case ANIM_TYPE_FULL:
        return sizeof(ANIM_TYPE_STATIC_S);
    case ANIM_TYPE_KEY:
        return sizeof(ANIM_TYPE_KEY_S);
    case ANIM_TYPE_BILLBOARD:
        return sizeof(ANIM_TYPE_BILLBOARD_S);
    default:
        return 0;
    }
}

// Every fixed part is a run of 32-bit words without padding: that is what lets the reader and writer
// move it word by word.
template <class T>
inline constexpr bool is_word_record = std::is_trivially_copyable_v<T> && sizeof(T) % 4 == 0 &&
                                       alignof(T) == 4;

static_assert(sizeof(File_header) == 100 && is_word_record<File_header>);
static_assert(sizeof(Scene_header) == 44 && is_word_record<Scene_header>);
static_assert(sizeof(EnvListHeader0) == 24 && sizeof(AnimListHeader0) == 24 && sizeof(NameListHeader0) == 24);
static_assert(sizeof(ColorListHeader0) == 28 && sizeof(VectorListHeader0) == 28);
static_assert(sizeof(Env_area0) == 56 && sizeof(Cam_area0) == 76 && sizeof(LightHeader) == 48);
static_assert(sizeof(LIGHT_TYPE_DIRECTION_S) == 36 && sizeof(LIGHT_TYPE_POSITION_S) == 44);
static_assert(sizeof(LIGHT_TYPE_S) == 44 && is_word_record<LIGHT_TYPE_S>);
static_assert(sizeof(Obj_area0) == 88 && sizeof(Shape_area0) == 40 && sizeof(Part_area0) == 36);
static_assert(sizeof(Mat_area0) == 104 && sizeof(TexHeader) == 52 && sizeof(TexData_ANIM_OFF) == 28);
static_assert(sizeof(TexImgHeader) == 24 && sizeof(AnimGroupHeader) == 48 && sizeof(Name_area0) == 16);
static_assert(sizeof(ANIM_TYPE_STATIC_S) == 52 && sizeof(ANIM_TYPE_KEY_S) == 64);
static_assert(sizeof(ANIM_TYPE_BILLBOARD_S) == 20 && sizeof(ANIM_TYPE_S) == 64 &&
              is_word_record<ANIM_TYPE_S>);
static_assert(sizeof(Tri_area) == 76 && sizeof(Switch_area0) == 36);
