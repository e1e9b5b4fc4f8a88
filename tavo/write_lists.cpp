// The list writers of the file header, the scene and the structure lists (environment to material):
// each writes its tables back in the order and with the lengths the reader consumed.
#include "tavo/writer_put.h"

void write_file_header(TavoWriter &w) {
    const TavoTables &t = *w.t;
    // The list sizes go out as they stand in t.fh; nothing here computes them from the tables.
    // Code that changes a list's length must update its size field too.
    put_record(w, t.fh);
    put_ext(w, t.fh.korvane_extension_block_size, t.fhe.k_ext, t.fh.user_extension_block_size, t.fhe.u_ext);
}

// The scene list has no item size table, so it cannot use put_framed_list and repeats that
// function's order by hand: nothing for size 0, the raw bytes if reading stopped early, else
// header, arrays, blocks and leftover bytes.
void write_scene_list(TavoWriter &w) {
    const TavoTables &t = *w.t;
    if (t.fh.scene_list_num == 0)
        return;
    // The parsed scene tables may be incomplete in this case, so they are ignored and edits to
    // them do not reach the file.
    if (!t.scenel.unread.whole.empty()) {
        put_block(w, t.scenel.unread.whole, t.fh.scene_list_num);
        return;
    }
    put_record(w, t.sh);
    // The counts in t.sh decide the lengths, not the vectors: with scene_obj_link_num 3 and two
    // entries held, two words and one zero word are written.
    put_words(w, t.scene_obj_link_index, t.sh.scene_obj_link_num);
    put_words(w, t.scene_env_link_index, t.sh.scene_env_link_num);
    put_words(w, t.scene_cam_link_index, t.sh.scene_cam_link_num);
    put_words(w, t.scene_light_link_index, t.sh.scene_light_link_num);
    put_ext(w, t.sh.korvane_extension_block_size, t.scenel.k_ext, t.sh.user_extension_block_size,
            t.scenel.u_ext);
    put_bytes(w, t.scenel.unread.rest.data(), t.scenel.unread.rest.size());
}

namespace {

// Items whose arrays (if any) are written by `arrays` between the fixed part and the blocks.
template <class Item, class Arrays> auto item_writer(Arrays arrays) {
    // Captures arrays by value, because the returned lambda outlives the parameter.
    return [arrays](TavoWriter &w, const Item &it) {
        put_record(w, it.h);
        arrays(w, it);
        put_ext(w, it.h.korvane_extension_block_size, it.k_ext, it.h.user_extension_block_size, it.u_ext);
    };
}

// Generic in the item type, so one object serves both Env_area and Cam_area.
constexpr auto no_arrays = [](TavoWriter &, const auto &) {};

} // namespace

void write_env_list(TavoWriter &w) {
    const TavoTables &t = *w.t;
    // The item size table is written as stored, not derived from the items. An edit that changes
    // an item's length must also change its entry there.
    put_framed_list(w, t.fh.env_list_num, t.elh, t.elh.env_num_byte, t.env, t.envl,
                    item_writer<Env_area>(no_arrays));
}

void write_cam_list(TavoWriter &w) {
    const TavoTables &t = *w.t;
    put_framed_list(w, t.fh.cam_list_num, t.camlh, t.camlh.cam_num_byte, t.cam, t.caml,
                    item_writer<Cam_area>(no_arrays));
}

// A light's records have the light's type; a record fills the front of its 44-byte slot.
void write_light_list(TavoWriter &w) {
    const TavoTables &t = *w.t;
    auto records = [](TavoWriter &w, const Light_area &it) {
        // A type with record size 0 writes no light records, whatever dir_light_num says.
        // Otherwise the size sets the stride: three directional lights of 36 bytes take 108 bytes,
        // not 3 * 44.
        u32 record_size = light_record_size(it.h.light_type);
        if (record_size == 0)
            return;
        static const LIGHT_TYPE_S empty{};
        // Runs to the header's count and fills in zeroed records past the end of DirLight. Testing
        // w.failed stops a huge count from looping on after a write error.
        for (u32 l = 0; l < it.h.dir_light_num && !w.failed; ++l)
            put_record(w, l < it.DirLight.size() ? it.DirLight[l] : empty, record_size);
    };
    put_framed_list(w, t.fh.light_list_num, t.llh, t.llh.light_num_byte, t.light, t.lightl,
                    item_writer<Light_area>(records));
}

void write_obj_list(TavoWriter &w) {
    const TavoTables &t = *w.t;
    auto arrays = [](TavoWriter &w, const Obj_area &it) {
        // obj_lod_num governs two arrays, all distances first and then all links. With 2 levels
        // and 3 children the item has 2 + 2 + 3 = 7 words, 28 bytes, between its fixed part and
        // its blocks.
        put_words(w, it.obj_lod_dist, it.h.obj_lod_num);
        put_words(w, it.obj_lod_link, it.h.obj_lod_num);
        put_words(w, it.obj_child_link, it.h.obj_child_num);
    };
    put_framed_list(w, t.fh.obj_list_num, t.objlh, t.objlh.obj_num_byte, t.obj, t.objl,
                    item_writer<Obj_area>(arrays));
}

void write_shape_list(TavoWriter &w) {
    const TavoTables &t = *w.t;
    auto arrays = [](TavoWriter &w, const Shape_area &it) {
        put_words(w, it.shape_part_link, it.h.shape_part_num);
    };
    put_framed_list(w, t.fh.shape_list_num, t.shplh, t.shplh.shape_num_byte, t.shape, t.shapel,
                    item_writer<Shape_area>(arrays));
}

void write_part_list(TavoWriter &w) {
    const TavoTables &t = *w.t;
    // Changing tri_index alone does not change the length written: entries beyond part_tri_num are
    // dropped and missing ones become index 0.
    auto arrays = [](TavoWriter &w, const Part_area &it) { put_words(w, it.tri_index, it.h.part_tri_num); };
    put_framed_list(w, t.fh.part_list_num, t.partlh, t.partlh.part_num_byte, t.part, t.partl,
                    item_writer<Part_area>(arrays));
}

void write_mat_list(TavoWriter &w) {
    const TavoTables &t = *w.t;
    auto arrays = [](TavoWriter &w, const Mat_area &it) { put_words(w, it.tex_index, it.h.tex_num); };
    put_framed_list(w, t.fh.mat_list_num, t.matlh, t.matlh.mat_num_byte, t.mat, t.matl,
                    item_writer<Mat_area>(arrays));
}
