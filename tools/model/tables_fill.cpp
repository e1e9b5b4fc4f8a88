// Filling scene tables: record defaults and the computation of every derived field.
#include "tools/model/tables_fill.h"

#include <cstring>
#include <limits>

#include "tavo/bytes.h"

namespace model {

namespace {

// The six words every list header shares, in file order.
struct ListHead0 {
    // frame_list fills these by position and copies them over each list's own header, so their
    // order is the file layout.
    u32 tag, header_size, size, num, k_ext, u_ext;
};
static_assert(sizeof(ListHead0) == LIST_HEADER_SIZE);

// A running byte count that refuses to pass the file's 32-bit sizes.
struct Size {
    std::uint64_t bytes = 0;
    // The sum is held in 64 bits, so a total past the limit is seen here instead of wrapping
    // round. Each addition is checked, and a total of exactly 0xffffffff passes.
    Size &operator+=(std::uint64_t n) {
        bytes += n;
        if (bytes > std::numeric_limits<u32>::max())
            throw TooLarge("the scene is larger than a scene file can hold (4 GB)");
        return *this;
    }
    // The cast loses nothing as long as bytes is changed only through +=, which throws above the
    // 32-bit range.
    u32 value() const { return static_cast<u32>(bytes); }
};

// Narrows a single count or length with the same limit and exception as a running total.
u32 size32(std::uint64_t n) {
    Size s;
    s += n;
    return s.value();
}

// Fills a list header and its item size table from the item sizes; returns the list's size, 0 for a
// list without items (absent from the file).
template <class H>
u32 frame_list(H &head, std::vector<u32> &table, u32 tag, const std::vector<u32> &sizes, const ListExt &ext) {
    // Each list type has its own h0 struct; equal size is what lets the memcpy below fill it from
    // the shared layout.
    static_assert(sizeof(head.h0) == sizeof(ListHead0));
    table = sizes;
    // With no items the header is zeroed and the extension blocks are not counted either, so a
    // list holding only extension bytes is treated as absent.
    if (sizes.empty()) {
        head.h0 = {};
        return 0;
    }
    Size total;
    // Two items of 40 and 60 bytes without extension blocks give 24 for the header, 8 for the size
    // table and 100 for the items: 132 in all.
    total += LIST_HEADER_SIZE + 4 * std::uint64_t(sizes.size()) + ext.k_ext.size() + ext.u_ext.size();
    for (u32 s : sizes)
        total += s;
    ListHead0 h{tag,
                LIST_HEADER_SIZE,
                total.value(),
                size32(sizes.size()),
                size32(ext.k_ext.size()),
                size32(ext.u_ext.size())};
    std::memcpy(&head.h0, &h, sizeof h);
    return total.value();
}

// Tag, own index, block lengths and size of every item of a list; `body` settles the item's counts
// and gives the bytes between its fixed part and its blocks. Returns the item sizes in order.
template <class Item, class Head, class Body>
std::vector<u32> item_sizes(std::vector<Item> &items, u32 tag, u32 Head::*tag_field, u32 Head::*index_field,
                            u32 Head::*size_field, Body body) {
    // The member pointers let one loop serve item types whose tag, index and size fields have
    // different names. The index written is the item's position in the vector, so reordering or
    // erasing items needs a new pass.
    std::vector<u32> sizes;
    for (u32 i = 0; i < items.size(); ++i) {
        Item &item = items[i];
        Head &h = item.h;
        h.*tag_field = tag;
        h.*index_field = i;
        h.korvane_extension_block_size = size32(item.k_ext.size());
        h.user_extension_block_size = size32(item.u_ext.size());
        // Runs before the size is stored because body may resize arrays and set counts, and the
        // size must cover what it leaves behind.
        std::uint64_t arrays = body(item);
        // For a shape with three part links and no blocks this is sizeof(Shape_area0) + 12.
        h.*size_field = size32(sizeof(Head) + arrays + item.k_ext.size() + item.u_ext.size());
        sizes.push_back(h.*size_field);
    }
    return sizes;
}

// The slotted records of a light or animation group: tag, own index and size in the words every
// slot layout starts with, and the count; a type without records keeps none. Returns their bytes.
template <class Slot, class Lead>
std::uint64_t stamp_slots(std::vector<Slot> &slots, u32 record, u32 tag, u32 &count, Lead Slot::*lead,
                          u32 Lead::*tag_field, u32 Lead::*index_field, u32 Lead::*size_field) {
    // Without this, slots of a type that has no record would still be counted although they add no
    // bytes.
    if (record == 0)
        slots.clear();
    for (u32 r = 0; r < slots.size(); ++r) {
        Lead &l = slots[r].*lead;
        l.*tag_field = tag;
        l.*index_field = r;
        l.*size_field = record;
    }
    count = size32(slots.size());
    // Uses the record size of the actual type, not sizeof(Slot), which is the same for every type.
    // Three records of 40 bytes add 120, whatever a slot occupies in memory.
    return std::uint64_t(record) * slots.size();
}

std::uint64_t words(std::size_t n) {
    // Widened before multiplying, so the product cannot wrap where size_t has 32 bits.
    return 4 * std::uint64_t(n);
}

std::vector<u32> env_sizes(std::vector<Env_area> &items) {
    // These items have no variable arrays, so the size is the fixed part plus the two blocks.
    return item_sizes(items, ENV_TAG, &Env_area0::env_tag, &Env_area0::this_env_index, &Env_area0::env_size,
                      [](Env_area &) { return 0; });
}

std::vector<u32> cam_sizes(std::vector<Cam_area> &items) {
    return item_sizes(items, CAM_TAG, &Cam_area0::cam_tag, &Cam_area0::this_cam_index, &Cam_area0::cam_size,
                      [](Cam_area &) { return 0; });
}

std::vector<u32> light_sizes(std::vector<Light_area> &items) {
    return item_sizes(items, LIGHT_TAG, &LightHeader::light_tag, &LightHeader::this_light_index,
                      &LightHeader::light_size, [](Light_area &l) {
                          // The light type must be settled before this pass: it selects the record
                          // size and is merged into the record tag, while the light itself keeps
                          // plain LIGHT_TAG.
                          l.h.light_header_size = sizeof(LightHeader);
                          // The words both layouts share lead every slot.
                          return stamp_slots(l.DirLight, light_record_size(l.h.light_type),
                                             (l.h.light_type | LIGHT_TAG) + 1, l.h.dir_light_num,
                                             &LIGHT_TYPE_S::dir, &LIGHT_TYPE_DIRECTION_S::dir_light_tag,
                                             &LIGHT_TYPE_DIRECTION_S::this_dir_light_index,
                                             &LIGHT_TYPE_DIRECTION_S::dir_light_size);
                      });
}

std::vector<u32> obj_sizes(std::vector<Obj_area> &items) {
    return item_sizes(items, OBJ_TAG, &Obj_area0::obj_tag, &Obj_area0::this_obj_index, &Obj_area0::obj_size,
                      [](Obj_area &o) {
                          // Both level-of-detail arrays are sized by one count, obj_lod_num, so
                          // the links follow the distances: surplus links are cut off and lacking
                          // ones are added as zero.
                          o.obj_lod_link.resize(o.obj_lod_dist.size());
                          o.h.obj_lod_num = size32(o.obj_lod_dist.size());
                          o.h.obj_child_num = size32(o.obj_child_link.size());
                          // Two distances and three children give 2 * 8 + 12 = 28 bytes, the first
                          // term covering distances and links together.
                          return 2 * words(o.obj_lod_dist.size()) + words(o.obj_child_link.size());
                      });
}

std::vector<u32> shape_sizes(std::vector<Shape_area> &items) {
    return item_sizes(items, SHAPE_TAG, &Shape_area0::shape_tag, &Shape_area0::this_shape_index,
                      &Shape_area0::shape_size, [](Shape_area &x) {
                          // The count is taken from the vector, so a value set by hand in the
                          // header is overwritten.
                          x.h.shape_part_num = size32(x.shape_part_link.size());
                          return words(x.shape_part_link.size());
                      });
}

std::vector<u32> part_sizes(std::vector<Part_area> &items) {
    return item_sizes(items, PART_TAG, &Part_area0::part_tag, &Part_area0::this_part_index,
                      &Part_area0::part_size, [](Part_area &p) {
                          // Counts the entries of tri_index, at one 32-bit word each.
                          p.h.part_tri_num = size32(p.tri_index.size());
                          return words(p.tri_index.size());
                      });
}

std::vector<u32> mat_sizes(std::vector<Mat_area> &items) {
    return item_sizes(items, MAT_TAG, &Mat_area0::mat_tag, &Mat_area0::this_mat_index, &Mat_area0::mat_size,
                      [](Mat_area &m) {
                          // A material without textures gets a count of 0 and adds no bytes beyond
                          // its fixed part and blocks.
                          m.h.tex_num = size32(m.tex_index.size());
                          return words(m.tex_index.size());
                      });
}

// Only still textures are made here: their data area is the 28-byte still area.
std::vector<u32> tex_sizes(std::vector<Tex_area> &items) {
    return item_sizes(items, TEX_TAG, &TexHeader::tex_tag, &TexHeader::this_tex_index, &TexHeader::tex_size,
                      [](Tex_area &x) {
                          x.h.tex_header_size = sizeof(TexHeader);
                          // Set on every texture, so tex_anim always agrees with the still data
                          // area whose size is given next.
                          x.h.tex_anim = 0;
                          x.h.tex_data_area_size = sizeof(TexData_ANIM_OFF);
                          return std::uint64_t(sizeof(TexData_ANIM_OFF));
                      });
}

// A texture image's size counts its header and texels; the item has no blocks of its own here.
std::vector<u32> teximg_sizes(std::vector<TexImg_area> &items) {
    std::vector<u32> sizes;
    for (u32 i = 0; i < items.size(); ++i) {
        TexImgHeader &h = items[i].h;
        // The whole header is rewritten, with both block lengths zero. That matches teximg_bytes,
        // which writes just the header and the texels of each image.
        h = {TEX_IMG_TAG, i, sizeof(TexImgHeader), size32(sizeof(TexImgHeader) + items[i].TexImgData.size()),
             0,           0};
        sizes.push_back(h.tex_img_size);
    }
    return sizes;
}

std::vector<u32> anim_sizes(std::vector<AnimGroup> &items) {
    return item_sizes(
        items, ANIM_GROUP_TAG, &AnimGroupHeader::anim_group_tag, &AnimGroupHeader::this_anim_group_index,
        &AnimGroupHeader::anim_group_size, [](AnimGroup &g) {
            g.h.anim_group_header_size = sizeof(AnimGroupHeader);
            // The words every layout starts with lead every slot.
            return stamp_slots(g.Anim, anim_record_size(g.h.anim_type), (g.h.anim_type | ANIM_GROUP_TAG) + 1,
                               g.h.anim_num, &ANIM_TYPE_S::billboard_anim, &ANIM_TYPE_BILLBOARD_S::anim_tag,
                               &ANIM_TYPE_BILLBOARD_S::this_anim_index, &ANIM_TYPE_BILLBOARD_S::anim_size);
        });
}

std::vector<u32> name_sizes(std::vector<Name_area> &items) {
    std::vector<u32> sizes;
    for (u32 i = 0; i < items.size(); ++i) {
        Name_area &n = items[i];
        n.h.name_tag = NAME_TAG;
        n.h.this_name_index = i;
        n.h.name_header_size = sizeof(Name_area0);
        // Counts the padded text, unlike name_size, which add_name sets from the unpadded length
        // and this pass leaves alone.
        sizes.push_back(size32(sizeof(Name_area0) + n.node_name.size()));
    }
    return sizes;
}

// The texture image list as the writer writes it: header, size table, items, from the parsed table.
RawList teximg_bytes(const TavoTables &t) {
    RawList out;
    if (t.teximg.empty())
        return out;
    // The buffer takes its length from the framed header and the writes below are not
    // bounds-checked. The images must therefore be unchanged since teximg_sizes and frame_list
    // ran, and the size formula must match what is written here.
    out.resize(t.texilh.h0.tex_img_list_size);
    std::uint8_t *p = out.data();
    store_record(p, t.texilh.h0);
    p += sizeof(t.texilh.h0);
    // One big-endian word per image, in image order, directly after the list header.
    for (u32 s : t.texilh.tex_img_num_byte) {
        put_be32(p, s);
        p += 4;
    }
    for (const TexImg_area &img : t.teximg) {
        store_record(p, img.h);
        p += sizeof(img.h);
        std::memcpy(p, img.TexImgData.data(), img.TexImgData.size());
        p += img.TexImgData.size();
    }
    return out;
}

} // namespace

Obj_area new_object() {
    // Everything starts at zero, but zero is a valid index. Each link therefore has to be set to
    // NO_LINK explicitly, or a new object would refer to the first entry of every table.
    Obj_area o{};
    o.h.obj_name_index = NO_LINK;
    o.h.obj_state = 1;
    o.h.obj_type = 1;                // a 3-D object
    o.h.obj_render_pri = 0x00d00000; // opaque surface
    o.h.obj_parent_link = NO_LINK;
    o.h.obj_shape_link = NO_LINK;
    o.h.obj_mat_link = NO_LINK;
    o.h.obj_anim_link = NO_LINK;
    o.h.obj_coll_link = NO_LINK;
    return o;
}

Shape_area new_shape() {
    Shape_area s{};
    s.h.shape_name_index = NO_LINK;
    // The links are cleared for the same reason as in new_object: left at zero they would point at
    // entry 0.
    s.h.shape_tri_link = NO_LINK;
    s.h.shape_mat_link = NO_LINK;
    return s;
}

Part_area new_part() {
    Part_area p{};
    p.h.part_name_index = NO_LINK;
    // The material index has its own "none" constant, separate from the NO_LINK used for the name.
    p.h.mat_index = NO_MAT_INDEX;
    return p;
}

Mat_area new_material() {
    Mat_area m{};
    m.h.mat_name_index = NO_LINK;
    // Colour and alpha start at 1, because the zeroed record would give black with zero alpha.
    m.h.prim_red = m.h.prim_green = m.h.prim_blue = m.h.prim_alpha = 1;
    m.h.local_light_index = NO_LINK;
    return m;
}

Tex_area new_still_texture(u32 tex_type, u32 width, u32 height, u32 image) {
    Tex_area x{};
    x.h.tex_name_index = NO_LINK;
    x.h.tex_type = tex_type;
    // The width and height fill two pairs of fields, followed by two zeros and the index of the
    // image, as returned by add_texture_image.
    x.texdata.anim_off = {width, height, width, height, 0, 0, image};
    return x;
}

Cam_area new_camera() {
    Cam_area c{};
    c.h.cam_name_index = NO_LINK;
    c.h.cam_scale = 1;
    // All three object links are cleared, so a new camera is not tied to object 0.
    c.h.cam_lookat_obj = c.h.cam_eye_obj = c.h.cam_up_obj = NO_LINK;
    return c;
}

Light_area new_light(u32 light_type) {
    Light_area l{};
    l.h.light_name_index = NO_LINK;
    // The record list starts empty. Records added to DirLight get their tag, index and size from
    // finish_tables, and are dropped there if light_type has no record size.
    l.h.light_type = light_type;
    return l;
}

AnimGroup new_anim_group(u32 anim_type) {
    AnimGroup g{};
    g.h.anim_name_index = NO_LINK;
    // As with lights, the type chosen here decides the size and tag of the records added to Anim
    // later.
    g.h.anim_type = anim_type;
    return g;
}

u32 add_name(TavoTables &t, std::string_view text) {
    Name_area n{};
    // Holds the header plus the real text length, so a reader can tell the text from its padding.
    n.h.name_size = size32(sizeof(Name_area0) + text.size());
    n.node_name.assign(text.begin(), text.end());
    // Rounds up to whole words with zero bytes: 3 characters become 4, 5 become 8, and 4 stay 4,
    // so a terminating zero is not guaranteed.
    n.node_name.resize((text.size() + 3) / 4 * 4, 0);
    t.tavoname.push_back(std::move(n));
    // Equal texts are not merged: each call adds an entry and returns its index.
    return size32(t.tavoname.size() - 1);
}

u32 add_texture_image(TavoTables &t, std::vector<std::uint8_t> texels) {
    TexImg_area img{};
    // Only the texels are stored; the image's header is written by teximg_sizes during
    // finish_tables.
    img.TexImgData = std::move(texels);
    t.teximg.push_back(std::move(img));
    return size32(t.teximg.size() - 1);
}

// Run this last. Links, records and raw geometry must be in place, since counts, sizes and indices
// are derived from the vectors as they stand and go stale if those change. When a size passes the
// 32-bit limit, TooLarge leaves the tables partly updated.
void finish_tables(TavoTables &t) {
    // Scene: the one list always present.
    Scene_header &s = t.sh;
    s.scene_header_tag = SCENE_HEADER_TAG;
    s.scene_header_size = sizeof(Scene_header);
    s.scene_obj_link_num = size32(t.scene_obj_link_index.size());
    s.scene_env_link_num = size32(t.scene_env_link_index.size());
    s.scene_cam_link_num = size32(t.scene_cam_link_index.size());
    s.scene_light_link_num = size32(t.scene_light_link_index.size());
    s.korvane_extension_block_size = size32(t.scenel.k_ext.size());
    s.user_extension_block_size = size32(t.scenel.u_ext.size());
    Size scene;
    scene += sizeof(Scene_header) + t.scenel.k_ext.size() + t.scenel.u_ext.size();
    // Casting the first count makes the whole sum 64-bit, so adding four 32-bit counts cannot wrap
    // before Size checks the result.
    scene += 4 * (std::uint64_t(s.scene_obj_link_num) + s.scene_env_link_num + s.scene_cam_link_num +
                  s.scene_light_link_num);
    s.scene_size = scene.value();

    File_header &h = t.fh;
    // The *_list_num fields of the file header hold lengths in bytes, not numbers of items; 0
    // means the list is absent.
    h.scene_list_num = s.scene_size;
    // The inner call stamps the items and settles their sizes before frame_list adds them up. The
    // lists below follow the same pattern.
    h.env_list_num = frame_list(t.elh, t.elh.env_num_byte, ENV_LIST_TAG, env_sizes(t.env), t.envl);
    h.cam_list_num = frame_list(t.camlh, t.camlh.cam_num_byte, CAM_LIST_TAG, cam_sizes(t.cam), t.caml);
    h.light_list_num =
        frame_list(t.llh, t.llh.light_num_byte, LIGHT_LIST_TAG, light_sizes(t.light), t.lightl);
    h.obj_list_num = frame_list(t.objlh, t.objlh.obj_num_byte, OBJ_LIST_TAG, obj_sizes(t.obj), t.objl);
    h.shape_list_num =
        frame_list(t.shplh, t.shplh.shape_num_byte, SHAPE_LIST_TAG, shape_sizes(t.shape), t.shapel);
    h.part_list_num =
        frame_list(t.partlh, t.partlh.part_num_byte, PART_LIST_TAG, part_sizes(t.part), t.partl);
    h.mat_list_num = frame_list(t.matlh, t.matlh.mat_num_byte, MAT_LIST_TAG, mat_sizes(t.mat), t.matl);
    h.tex_list_num = frame_list(t.texlh, t.texlh.tex_num_byte, TEX_LIST_TAG, tex_sizes(t.tex), t.texl);
    // An empty ListExt is passed because teximg_bytes writes no extension blocks; counting some
    // here would make the buffer longer than its contents.
    h.tex_img_list_num =
        frame_list(t.texilh, t.texilh.tex_img_num_byte, TEX_IMG_LIST_TAG, teximg_sizes(t.teximg), ListExt{});
    // Has to follow the line above, which sets the list size and the size table that this reads.
    t.bufteximg = teximg_bytes(t);
    h.anim_list_num =
        frame_list(t.animlh, t.animlh.anim_group_num_byte, ANIM_LIST_TAG, anim_sizes(t.animg), t.animl);
    h.name_list_num =
        frame_list(t.namelh, t.namelh.name_num_byte, NAME_LIST_TAG, name_sizes(t.tavoname), t.namel);
    // These lists are already finished bytes, so their length is taken as it is and nothing inside
    // them is stamped. An empty buffer gives 0.
    h.vtx_list_num = size32(t.bufvtx.size());
    h.tri_list_num = size32(t.buftri.size());
    h.color_list_num = size32(t.bufcolor.size());
    h.vector_list_num = size32(t.bufvector.size());
    h.st_list_num = size32(t.bufst.size());
    h.coll_list_num = size32(t.bufcoll.size());
    h.switch_list_num = size32(t.bufswitch.size());

    h.version = 0x0100;
    h.header_tag = FILE_HEADER_TAG;
    h.korvane_extension_block_size = size32(t.fhe.k_ext.size());
    h.user_extension_block_size = size32(t.fhe.u_ext.size());
    // The file header's own length includes its two extension blocks, so it has to be known before
    // the sum below.
    h.file_header_num = size32(sizeof(File_header) + t.fhe.k_ext.size() + t.fhe.u_ext.size());
    // Every part fits in 32 bits by now, but their sum may not: two lists of 3 GB each pass on
    // their own and are refused here.
    Size file;
    for (u32 part :
         {h.file_header_num,  h.scene_list_num, h.env_list_num,  h.cam_list_num,    h.light_list_num,
          h.obj_list_num,     h.shape_list_num, h.vtx_list_num,  h.tri_list_num,    h.color_list_num,
          h.vector_list_num,  h.st_list_num,    h.part_list_num, h.mat_list_num,    h.tex_list_num,
          h.tex_img_list_num, h.anim_list_num,  h.coll_list_num, h.switch_list_num, h.name_list_num})
        file += part;
    h.file_size = file.value();
}

} // namespace model
