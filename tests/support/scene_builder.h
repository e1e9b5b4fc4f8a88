// Composes scene files byte by byte for tests and generators, independently of the scene library.
//
// Add records with the add* calls, fill their fields with the named setters, and call build():
// every tag, own index, size, count, item size table entry, list size and file header field is
// computed so that the file is consistent. To make a file inconsistent on purpose, set() any word
// of the file header, the scene, a list header, an item or a light/animation record by its byte
// offset (the field tables below); a set() word wins over the computed value. itemSize() forces an
// item size table entry. layout() tells where everything landed, for tests that poke raw bytes.
//
//   sb::SceneBuilder b;
//   auto o = b.addObject().name("cube").shapeLink(0);
//   b.scene().objLink(o.index());
//   b.addShape().partLink(b.addPart().matIndex(0).index());
//   b.addMaterial();
//   b.addObject().set(sb::ObjF::obj_size, 112);   // a wrong size on purpose
//   sb::Bytes bytes = b.build();
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sb {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint32_t>;

constexpr uint32_t kNone = 0xffffffff;    // absent link, name index or colour
constexpr uint32_t kNoMat = 0x80000000;   // a part without material
constexpr uint32_t kVersion = 0x00000100; // a version the reader accepts

// The lists in file order (the triangle list lies before the colour list in the file).
enum class ListKind {
    Scene,
    Env,
    Cam,
    Light,
    Obj,
    Shape,
    Vtx,
    Tri,
    Color,
    Vector,
    St,
    Part,
    Mat,
    Tex,
    TexImg,
    Anim,
    Coll,
    Switch,
    Name
};
constexpr int kListKinds = 19;

// Byte offset of a list's size field in the file header.
uint32_t headerSizeField(ListKind kind);
// List header tag of a list (raw lists: the tags this builder writes, the reader never checks them).
uint32_t listTag(ListKind kind);
const char *listName(ListKind kind);

// Field offsets (bytes from the start of the record) of every record with its file field names.
struct FH {
    enum : uint32_t {
        version = 0,
        file_size = 4,
        header_tag = 8,
        file_header_num = 12,
        scene_list_num = 16,
        env_list_num = 20,
        cam_list_num = 24,
        light_list_num = 28,
        obj_list_num = 32,
        shape_list_num = 36,
        vtx_list_num = 40,
        color_list_num = 44,
        vector_list_num = 48,
        st_list_num = 52,
        tri_list_num = 56,
        part_list_num = 60,
        mat_list_num = 64,
        tex_list_num = 68,
        tex_img_list_num = 72,
        anim_list_num = 76,
        coll_list_num = 80,
        switch_list_num = 84,
        name_list_num = 88,
        korvane_extension_block_size = 92,
        user_extension_block_size = 96,
        fixed_size = 100
    };
};
// Common list header; the colour and normal-vector lists have a second count at 16 and 28 bytes.
struct LH {
    enum : uint32_t {
        list_tag = 0,
        list_header_size = 4,
        list_size = 8,
        num = 12,
        korvane_extension_block_size = 16,
        user_extension_block_size = 20,
        fixed_size = 24
    };
};
struct SceneF {
    enum : uint32_t {
        scene_header_tag = 0,
        scene_header_size = 4,
        scene_size = 8,
        scene_cfg = 12,
        scene_name_index = 16,
        scene_obj_link_num = 20,
        scene_env_link_num = 24,
        scene_cam_link_num = 28,
        scene_light_link_num = 32,
        korvane_extension_block_size = 36,
        user_extension_block_size = 40,
        fixed_size = 44
    };
};
struct EnvF {
    enum : uint32_t {
        env_tag = 0,
        this_env_index = 4,
        env_size = 8,
        env_name_index = 12,
        fog = 16,
        fog_color = 20,
        fog_near = 24,
        fog_far = 28,
        fill_color = 32,
        fill_depth = 36,
        bg_sprite_img = 40,
        bg_sprite_depth = 44,
        korvane_extension_block_size = 48,
        user_extension_block_size = 52,
        fixed_size = 56
    };
};
struct CamF {
    enum : uint32_t {
        cam_tag = 0,
        this_cam_index = 4,
        cam_size = 8,
        cam_name_index = 12,
        cam_type = 16,
        cam_near_clip = 20,
        cam_far_clip = 24,
        cam_right_clip = 28,
        cam_left_clip = 32,
        cam_top_clip = 36,
        cam_bottom_clip = 40,
        cam_fovy = 44,
        cam_aspect = 48,
        cam_scale = 52,
        cam_lookat_obj = 56,
        cam_eye_obj = 60,
        cam_up_obj = 64,
        korvane_extension_block_size = 68,
        user_extension_block_size = 72,
        fixed_size = 76
    };
};
struct LightF {
    enum : uint32_t {
        light_tag = 0,
        this_light_index = 4,
        light_header_size = 8,
        light_size = 12,
        light_name_index = 16,
        light_type = 20,
        ambient_r = 24,
        ambient_g = 28,
        ambient_b = 32,
        dir_light_num = 36,
        korvane_extension_block_size = 40,
        user_extension_block_size = 44,
        fixed_size = 48
    };
};
// Directional (36 bytes) and positional (44 bytes) light records share their first nine words.
struct LightRecF {
    enum : uint32_t {
        dir_light_tag = 0,
        this_dir_light_index = 4,
        dir_light_size = 8,
        dir_color_r = 12,
        dir_color_g = 16,
        dir_color_b = 20,
        dir_x = 24,
        dir_y = 28,
        dir_z = 32,
        pos_x = 24,
        pos_y = 28,
        pos_z = 32,
        dir_a1 = 36,
        dir_a2 = 40,
        directional_size = 36,
        positional_size = 44
    };
};
struct ObjF {
    enum : uint32_t {
        obj_tag = 0,
        this_obj_index = 4,
        obj_size = 8,
        obj_name_index = 12,
        obj_state = 16,
        obj_type = 20,
        obj_group = 24,
        obj_pri = 28,
        obj_render_cycle_type = 32,
        obj_render_pri = 36,
        obj_render_type0 = 40,
        obj_render_type1 = 44,
        have_link_billboard = 48,
        obj_lod_num = 52,
        obj_child_num = 56,
        obj_parent_link = 60,
        obj_shape_link = 64,
        obj_mat_link = 68,
        obj_anim_link = 72,
        obj_coll_link = 76,
        korvane_extension_block_size = 80,
        user_extension_block_size = 84,
        fixed_size = 88
    };
};
struct ShapeF {
    enum : uint32_t {
        shape_tag = 0,
        this_shape_index = 4,
        shape_size = 8,
        shape_name_index = 12,
        shape_type = 16,
        shape_tri_link = 20,
        shape_mat_link = 24,
        shape_part_num = 28,
        korvane_extension_block_size = 32,
        user_extension_block_size = 36,
        fixed_size = 40
    };
};
struct PartF {
    enum : uint32_t {
        part_tag = 0,
        this_part_index = 4,
        part_size = 8,
        part_name_index = 12,
        mat_index = 16,
        tri_group_index = 20,
        part_tri_num = 24,
        korvane_extension_block_size = 28,
        user_extension_block_size = 32,
        fixed_size = 36
    };
};
struct MatF {
    enum : uint32_t {
        mat_tag = 0,
        this_mat_index = 4,
        mat_size = 8,
        mat_name_index = 12,
        mat_type = 16,
        mat_shade_type = 20,
        mat_color_type0 = 24,
        mat_color_type1 = 28,
        mat_alpha_type0 = 32,
        mat_alpha_type1 = 36,
        prim_red = 40,
        prim_green = 44,
        prim_blue = 48,
        prim_alpha = 52,
        usr_flag0 = 56,
        local_light_index = 88,
        tex_num = 92,
        korvane_extension_block_size = 96,
        user_extension_block_size = 100,
        fixed_size = 104
    };
};
// The texture header; the data area follows at fixed_size (TexStillF / TexAnimF offsets count from
// the start of the item too).
struct TexF {
    enum : uint32_t {
        tex_tag = 0,
        this_tex_index = 4,
        tex_header_size = 8,
        tex_size = 12,
        tex_name_index = 16,
        tex_type = 20,
        tex_wrap_s = 24,
        tex_wrap_t = 28,
        tex_anim = 32,
        tex_data_area_size = 36,
        tex_anim_frame_rate = 40,
        korvane_extension_block_size = 44,
        user_extension_block_size = 48,
        fixed_size = 52
    };
};
struct TexStillF {
    enum : uint32_t {
        tex_img_width = 52,
        tex_img_height = 56,
        tex_tile_width = 60,
        tex_tile_height = 64,
        tex_offset_x = 68,
        tex_offset_y = 72,
        tex_img_index = 76,
        area_size = 28
    };
};
struct TexAnimF {
    enum : uint32_t {
        tex_img_width = 52,
        tex_img_height = 56,
        tex_tile_scale_num = 60,
        tex_tile_offset_num = 64,
        tex_tile_img_num = 68,
        keys = 72,
        area_size = 20
    };
};
struct TexImgF {
    enum : uint32_t {
        tex_img_tag = 0,
        this_tex_img_index = 4,
        tex_img_header_size = 8,
        tex_img_size = 12,
        korvane_extension_block_size = 16,
        user_extension_block_size = 20,
        fixed_size = 24
    };
};
struct AnimGroupF {
    enum : uint32_t {
        anim_group_tag = 0,
        this_anim_group_index = 4,
        anim_group_header_size = 8,
        anim_group_size = 12,
        anim_name_index = 16,
        anim_type = 20,
        frame_rate = 24,
        anim_num = 28,
        anim_loop = 32,
        anim_rot_mtx_order = 36,
        korvane_extension_block_size = 40,
        user_extension_block_size = 44,
        fixed_size = 48
    };
};
// Animation records: static/full frame (52 bytes), key frame (64), billboard (20).
struct AnimF {
    enum : uint32_t {
        anim_tag = 0,
        this_anim_index = 4,
        anim_size = 8,
        translate_x = 12,
        key = 12,
        lookat_obj_index = 12,
        next_key = 16,
        upper_obj_index = 16,
        interpolation_type = 20,
        full_size = 52,
        key_size = 64,
        billboard_size = 20
    };
};
struct NameF {
    enum : uint32_t {
        name_tag = 0,
        this_name_index = 4,
        name_header_size = 8,
        name_size = 12,
        fixed_size = 16
    };
};

// Translation, rotation axis, expand flag and scale of an animation record.
struct Transform {
    float translate[3] = {0, 0, 0};
    float rotate_axis[3] = {0, 0, 0};
    uint32_t rotate_expand_flag = 0;
    float scale[3] = {1, 1, 1};
};

// One triangle of a triangle group: per corner a vertex, texture coordinate, vertex normal and
// vertex colour index (kNone where the group has none).
struct Triangle {
    uint32_t vtx[3] = {0, 0, 0};
    uint32_t st[3] = {kNone, kNone, kNone};
    uint32_t vtx_nv[3] = {kNone, kNone, kNone};
    uint32_t vtx_color[3] = {kNone, kNone, kNone};
    uint32_t tri_nv = kNone;
    uint32_t tri_color = kNone;
};

// A reference record of a triangle group: the group picked at each key frame (one key: a still
// group; none: the triangle group has no such values). docs/scene-geometry.md says how they are read.
struct Reference {
    Words keys, groups;
    static Reference still(uint32_t group) { return group == kNone ? Reference{} : Reference{{0}, {group}}; }
};

// The six references of a triangle group, in file order, with its animation words.
struct TriangleRefs {
    Reference vtx, tri_color, vtx_color, tri_nv, vtx_nv, st;
    uint32_t anim_type = 0, frame_num = 1;
};

// A record as the builder keeps it: its fixed words (computed ones refreshed by build()), its
// arrays, records, trailing bytes and blocks, and the words a test forced.
struct Record {
    Words fixed;
    std::vector<Words> arrays;
    std::vector<Record> records;
    Bytes data;
    Bytes k_ext, u_ext;
    std::map<uint32_t, uint32_t> forced; // byte offset in the record -> word
    bool animated = false;               // texture: animated data area
};

struct ListData {
    Record header;                           // list header words and list blocks
    std::vector<Record> items;               // items (raw lists: groups of the first table)
    std::vector<Record> items2;              // raw colour/normal lists: vertex groups
    std::map<uint32_t, uint32_t> forcedSize; // item number -> item size table entry
    bool present = false;                    // written even without items
    bool verbatim = false;                   // raw list given as bytes
    Bytes raw;
};

// Where build() put things, in bytes from the start of the file.
struct Layout {
    uint32_t listOffset[kListKinds] = {};
    uint32_t listSize[kListKinds] = {};
    std::vector<uint32_t> itemOffset[kListKinds]; // raw colour/normal lists: both tables in order
    uint32_t offset(ListKind kind) const { return listOffset[static_cast<int>(kind)]; }
    uint32_t size(ListKind kind) const { return listSize[static_cast<int>(kind)]; }
    uint32_t item(ListKind kind, size_t i) const { return itemOffset[static_cast<int>(kind)].at(i); }
};

class SceneBuilder;

// Common handle of a record: forced words and extension blocks. Handles stay valid while the
// builder lives; they address their record by list and number.
template <class Self> class RecordRef {
public:
    RecordRef(SceneBuilder *b, ListKind kind, uint32_t index) : b_(b), kind_(kind), index_(index) {}
    uint32_t index() const { return index_; }
    // Forces the word at this byte offset of the record, computed or not.
    Self &set(uint32_t offset, uint32_t value);
    Self &setFloat(uint32_t offset, float value);
    Self &kExt(Bytes block);
    Self &uExt(Bytes block);

protected:
    Record &rec() const;
    Self &put(uint32_t offset, uint32_t value);
    Self &putFloat(uint32_t offset, float value);
    Self &self() { return static_cast<Self &>(*this); }
    SceneBuilder *b_;
    ListKind kind_;
    uint32_t index_;
};

// An item with a name index: name() adds the text to the name list and links it.
template <class Self, uint32_t NameOffset> class NamedRef : public RecordRef<Self> {
public:
    using RecordRef<Self>::RecordRef;
    Self &name(std::string_view text);
    Self &nameIndex(uint32_t index) { return this->put(NameOffset, index); }
};

class HeaderRef : public RecordRef<HeaderRef> {
public:
    using RecordRef::RecordRef;
    HeaderRef &version(uint32_t v) { return put(FH::version, v); }
};

class SceneRef : public NamedRef<SceneRef, SceneF::scene_name_index> {
public:
    using NamedRef::NamedRef;
    SceneRef &cfg(uint32_t v) { return put(SceneF::scene_cfg, v); }
    SceneRef &objLink(uint32_t obj) { return link(0, obj); }
    SceneRef &envLink(uint32_t env) { return link(1, env); }
    SceneRef &camLink(uint32_t cam) { return link(2, cam); }
    SceneRef &lightLink(uint32_t light) { return link(3, light); }

private:
    SceneRef &link(int array, uint32_t target);
};

class ListRef : public RecordRef<ListRef> {
public:
    using RecordRef::RecordRef;
    // Forces item size table entry i.
    ListRef &itemSize(uint32_t i, uint32_t size);
    // Writes the list (header and table) even when it has no items.
    ListRef &present();
};

class EnvRef : public NamedRef<EnvRef, EnvF::env_name_index> {
public:
    using NamedRef::NamedRef;
    EnvRef &fog(uint32_t setting, uint32_t color, uint32_t nearDist, uint32_t farDist);
    EnvRef &fill(uint32_t color, uint32_t depth);
    EnvRef &bgSprite(uint32_t img, uint32_t depth);
};

class CamRef : public NamedRef<CamRef, CamF::cam_name_index> {
public:
    using NamedRef::NamedRef;
    CamRef &type(uint32_t v) { return put(CamF::cam_type, v); }
    CamRef &clip(float nearClip, float farClip, float right, float left, float top, float bottom);
    CamRef &perspective(float fovy, float aspect, float scale);
    CamRef &objects(uint32_t lookat, uint32_t eye, uint32_t up);
};

class LightRef : public NamedRef<LightRef, LightF::light_name_index> {
public:
    using NamedRef::NamedRef;
    LightRef &ambient(float r, float g, float b);
    // Adds a record of the light's type: directional (type 0) or positional (type 1).
    LightRef &directional(float r, float g, float b, float x, float y, float z);
    LightRef &positional(float r, float g, float b, float x, float y, float z, float a1, float a2);
    // Forces a word of record l.
    LightRef &setRecord(uint32_t l, uint32_t offset, uint32_t value);
};

class ObjectRef : public NamedRef<ObjectRef, ObjF::obj_name_index> {
public:
    using NamedRef::NamedRef;
    ObjectRef &state(uint32_t v) { return put(ObjF::obj_state, v); }
    ObjectRef &type(uint32_t v) { return put(ObjF::obj_type, v); }
    ObjectRef &group(uint32_t v) { return put(ObjF::obj_group, v); }
    ObjectRef &pri(uint32_t v) { return put(ObjF::obj_pri, v); }
    ObjectRef &render(uint32_t cycleType, uint32_t pri, uint32_t type0, uint32_t type1);
    ObjectRef &billboard(uint32_t v) { return put(ObjF::have_link_billboard, v); }
    ObjectRef &parent(uint32_t obj) { return put(ObjF::obj_parent_link, obj); }
    ObjectRef &shapeLink(uint32_t shape) { return put(ObjF::obj_shape_link, shape); }
    ObjectRef &matLink(uint32_t mat) { return put(ObjF::obj_mat_link, mat); }
    ObjectRef &animLink(uint32_t anim) { return put(ObjF::obj_anim_link, anim); }
    ObjectRef &collLink(uint32_t coll) { return put(ObjF::obj_coll_link, coll); }
    ObjectRef &lod(float dist, uint32_t obj);
    ObjectRef &child(uint32_t obj);
};

class ShapeRef : public NamedRef<ShapeRef, ShapeF::shape_name_index> {
public:
    using NamedRef::NamedRef;
    ShapeRef &type(uint32_t v) { return put(ShapeF::shape_type, v); }
    ShapeRef &triLink(uint32_t group) { return put(ShapeF::shape_tri_link, group); }
    ShapeRef &matLink(uint32_t mat) { return put(ShapeF::shape_mat_link, mat); }
    ShapeRef &partLink(uint32_t part);
};

class PartRef : public NamedRef<PartRef, PartF::part_name_index> {
public:
    using NamedRef::NamedRef;
    PartRef &matIndex(uint32_t mat) { return put(PartF::mat_index, mat); }
    PartRef &triGroup(uint32_t group) { return put(PartF::tri_group_index, group); }
    PartRef &tri(uint32_t triangle);
    PartRef &tris(uint32_t first, uint32_t count);
};

class MatRef : public NamedRef<MatRef, MatF::mat_name_index> {
public:
    using NamedRef::NamedRef;
    MatRef &type(uint32_t v) { return put(MatF::mat_type, v); }
    MatRef &shade(uint32_t v) { return put(MatF::mat_shade_type, v); }
    MatRef &combiner(uint32_t color0, uint32_t color1, uint32_t alpha0, uint32_t alpha1);
    MatRef &prim(float r, float g, float b, float a);
    MatRef &usrFlag(uint32_t i, uint32_t v) { return put(MatF::usr_flag0 + 4 * i, v); }
    MatRef &localLight(uint32_t light) { return put(MatF::local_light_index, light); }
    MatRef &tex(uint32_t texture);
};

class TexRef : public NamedRef<TexRef, TexF::tex_name_index> {
public:
    using NamedRef::NamedRef;
    TexRef &type(uint32_t v) { return put(TexF::tex_type, v); }
    TexRef &wrap(uint32_t s, uint32_t t);
    TexRef &frameRate(uint32_t v) { return put(TexF::tex_anim_frame_rate, v); }
    // A still texture showing one tile of image `img`.
    TexRef &still(uint32_t width, uint32_t height, uint32_t tileW, uint32_t tileH, uint32_t offX,
                  uint32_t offY, uint32_t img);
    // An animated texture (tex_anim 1); keys follow with the three key calls.
    TexRef &animated(uint32_t width, uint32_t height);
    TexRef &scaleKey(uint32_t key, uint32_t tileW, uint32_t tileH);
    TexRef &offsetKey(uint32_t key, uint32_t x, uint32_t y);
    TexRef &imageKey(uint32_t key, uint32_t img);
};

class TexImgRef : public RecordRef<TexImgRef> {
public:
    using RecordRef::RecordRef;
};

class AnimRef : public NamedRef<AnimRef, AnimGroupF::anim_name_index> {
public:
    using NamedRef::NamedRef;
    AnimRef &frameRate(uint32_t v) { return put(AnimGroupF::frame_rate, v); }
    AnimRef &loop(uint32_t v) { return put(AnimGroupF::anim_loop, v); }
    AnimRef &rotOrder(uint32_t v) { return put(AnimGroupF::anim_rot_mtx_order, v); }
    // Records: static or full frame (52 bytes), key frame (64), billboard (20).
    AnimRef &frame(const Transform &t);
    AnimRef &key(uint32_t key, uint32_t nextKey, uint32_t interpolation, const Transform &t);
    AnimRef &billboard(uint32_t lookatObj, uint32_t upperObj);
    AnimRef &setRecord(uint32_t l, uint32_t offset, uint32_t value);
};

class NameRef : public RecordRef<NameRef> {
public:
    using RecordRef::RecordRef;
};

// A list the library carries as bytes: vertex, triangle, colour, normal-vector, texture-coordinate,
// collision and switch. Either verbatim bytes, or a framed list of groups whose own index, header
// size and size words the builder computes.
class RawListRef : public RecordRef<RawListRef> {
public:
    using RecordRef::RecordRef;
    // The whole list as given; nothing is framed or computed.
    RawListRef &bytes(Bytes raw);
    // A group: tag, own index, header size, size, then `header` words, then `body` words.
    // table 1 is the vertex table of the colour and normal-vector lists.
    uint32_t addGroup(uint32_t tag, const Words &header, const Words &body, int table = 0);
    // An item exactly as given (e.g. a switch item).
    uint32_t addItem(const Words &words, int table = 0);
};

class SceneBuilder {
public:
    SceneBuilder();

    HeaderRef header() { return {this, ListKind::Scene, kHeaderIndex}; }
    SceneRef scene() { return {this, ListKind::Scene, 0}; }
    ListRef list(ListKind kind) { return {this, kind, kListIndex}; }

    EnvRef addEnv();
    CamRef addCamera();
    LightRef addLight(uint32_t type);
    ObjectRef addObject();
    ShapeRef addShape();
    PartRef addPart();
    MatRef addMaterial();
    TexRef addTexture();
    TexImgRef addTexImage(Bytes texels);
    AnimRef addAnimGroup(uint32_t type);
    NameRef addName(std::string_view text);
    RawListRef raw(ListKind kind) { return {this, kind, kListIndex}; }

    // Typed groups of the raw lists; each returns the group's number.
    uint32_t addVertexGroup(uint32_t nameIndex, const std::vector<float> &xyz);
    uint32_t addStGroup(const std::vector<float> &st);
    uint32_t addColorGroup(bool perVertex, const std::vector<float> &rgba);
    uint32_t addNormalGroup(bool perVertex, const std::vector<float> &xyz);
    // A triangle group referencing still vertex and texture-coordinate groups only.
    uint32_t addTriangleGroup(uint32_t nameIndex, uint32_t vtxGroup, uint32_t stGroup,
                              const std::vector<Triangle> &triangles);
    uint32_t addTriangleGroup(uint32_t nameIndex, const TriangleRefs &refs,
                              const std::vector<Triangle> &triangles);

    uint32_t count(ListKind kind) const;

    Bytes build();
    const Layout &layout() const { return layout_; }
    // Builds and writes the file through a temporary file renamed into place; throws
    // std::runtime_error naming the file on any failure.
    void writeFile(const std::string &path);

    static constexpr uint32_t kHeaderIndex = 0xfffffffe;
    static constexpr uint32_t kListIndex = 0xfffffffd;
    // The record a handle addresses.
    Record &record(ListKind kind, uint32_t index);
    ListData &listData(ListKind kind) { return lists_[static_cast<int>(kind)]; }

private:
    Record &addItem(ListKind kind, Words fixed);

    Record header_;
    Record scene_;
    ListData lists_[kListKinds];
    Layout layout_;
};

// Writes bytes to a file the kit's way (platform/files/output_file.h); throws std::runtime_error
// naming the file on any failure.
void writeFileAtomically(const std::string &path, const Bytes &bytes);

// Big-endian access for tests that patch built bytes.
uint32_t get32(const Bytes &bytes, size_t offset);
void put32(Bytes &bytes, size_t offset, uint32_t value);
uint32_t floatBits(float value);

// ---- template members ----

template <class Self> Record &RecordRef<Self>::rec() const {
    return b_->record(kind_, index_);
}

template <class Self> Self &RecordRef<Self>::set(uint32_t offset, uint32_t value) {
    rec().forced[offset] = value;
    return self();
}

template <class Self> Self &RecordRef<Self>::setFloat(uint32_t offset, float value) {
    return set(offset, floatBits(value));
}

template <class Self> Self &RecordRef<Self>::kExt(Bytes block) {
    rec().k_ext = std::move(block);
    return self();
}

template <class Self> Self &RecordRef<Self>::uExt(Bytes block) {
    rec().u_ext = std::move(block);
    return self();
}

template <class Self> Self &RecordRef<Self>::put(uint32_t offset, uint32_t value) {
    rec().fixed.at(offset / 4) = value;
    return self();
}

template <class Self> Self &RecordRef<Self>::putFloat(uint32_t offset, float value) {
    return put(offset, floatBits(value));
}

template <class Self, uint32_t NameOffset> Self &NamedRef<Self, NameOffset>::name(std::string_view text) {
    return nameIndex(this->b_->addName(text).index());
}

} // namespace sb
