// The list writers of the texture, texture image, animation and name lists and of the raw lists.
#include "tavo/writer_put.h"

namespace {

// A still texture's data area is its 28-byte record; an animated one's is five words and then the key
// arrays, each group only when its count is non-zero (a zero count writes nothing anyway).
void put_tex_data(TavoWriter &w, const Tex_area &it) {
    if (it.h.tex_anim == 0) {
        put_record(w, it.texdata.anim_off);
        return;
    }
    const TexData_ANIM_ON &a = it.texdata.anim_on;
    const u32 head[5] = {a.tex_img_width, a.tex_img_height, a.tex_tile_scale_num, a.tex_tile_offset_num,
                         a.tex_tile_img_num};
    put_word_array(w, head, 5, 5);
    put_words(w, a.tex_tile_scale_key, a.tex_tile_scale_num);
    put_words(w, a.tex_tile_width, a.tex_tile_scale_num);
    put_words(w, a.tex_tile_height, a.tex_tile_scale_num);
    put_words(w, a.tex_tile_offset_key, a.tex_tile_offset_num);
    put_words(w, a.tex_tile_offset_x, a.tex_tile_offset_num);
    put_words(w, a.tex_tile_offset_y, a.tex_tile_offset_num);
    put_words(w, a.tex_tile_img_key, a.tex_tile_img_num);
    put_words(w, a.tex_tile_img_index, a.tex_tile_img_num);
}

void put_raw(TavoWriter &w, const RawList &raw, u32 size) {
    put_block(w, raw, size);
}

} // namespace

void write_tex_list(TavoWriter &w) {
    const TavoTables &t = *w.t;
    put_framed_list(w, t.fh.tex_list_num, t.texlh, t.texlh.tex_num_byte, t.tex, t.texl,
                    [](TavoWriter &w, const Tex_area &it) {
                        put_record(w, it.h);
                        put_tex_data(w, it);
                        put_ext(w, it.h.korvane_extension_block_size, it.k_ext,
                                it.h.user_extension_block_size, it.u_ext);
                    });
}

// The texture image list goes out as the bytes read; edits of the parsed teximg table are not
// written.
void write_teximg_list(TavoWriter &w) {
    put_raw(w, w.t->bufteximg, w.t->fh.tex_img_list_num);
}

void write_anim_list(TavoWriter &w) {
    const TavoTables &t = *w.t;
    put_framed_list(w, t.fh.anim_list_num, t.animlh, t.animlh.anim_group_num_byte, t.animg, t.animl,
                    [](TavoWriter &w, const AnimGroup &it) {
                        put_record(w, it.h);
                        if (u32 record_size = anim_record_size(it.h.anim_type)) {
                            static const ANIM_TYPE_S empty{};
                            for (u32 l = 0; l < it.h.anim_num && !w.failed; ++l)
                                put_record(w, l < it.Anim.size() ? it.Anim[l] : empty, record_size);
                        }
                        put_ext(w, it.h.korvane_extension_block_size, it.k_ext,
                                it.h.user_extension_block_size, it.u_ext);
                    });
}

// A name's text is (name_size - name_header_size + 3) / 4 words (32-bit arithmetic: a text length
// just short of 2^32 gives no words rather than 4 GB of them); the words are bytes in file order
// already. Name items have no blocks.
void write_name_list(TavoWriter &w) {
    const TavoTables &t = *w.t;
    put_framed_list(
        w, t.fh.name_list_num, t.namelh, t.namelh.name_num_byte, t.tavoname, t.namel,
        [](TavoWriter &w, const Name_area &it) {
            put_record(w, it.h);
            u32 words = (it.h.name_size - it.h.name_header_size + 3) / 4;
            put_block(w, {reinterpret_cast<const std::uint8_t *>(it.node_name.data()), it.node_name.size()},
                      std::uint64_t(words) * 4);
        });
}

void write_vtx_list(TavoWriter &w) {
    put_raw(w, w.t->bufvtx, w.t->fh.vtx_list_num);
}
void write_tri_list(TavoWriter &w) {
    put_raw(w, w.t->buftri, w.t->fh.tri_list_num);
}
void write_color_list(TavoWriter &w) {
    put_raw(w, w.t->bufcolor, w.t->fh.color_list_num);
}
void write_vector_list(TavoWriter &w) {
    put_raw(w, w.t->bufvector, w.t->fh.vector_list_num);
}
void write_st_list(TavoWriter &w) {
    put_raw(w, w.t->bufst, w.t->fh.st_list_num);
}
void write_coll_list(TavoWriter &w) {
    put_raw(w, w.t->bufcoll, w.t->fh.coll_list_num);
}
void write_switch_list(TavoWriter &w) {
    put_raw(w, w.t->bufswitch, w.t->fh.switch_list_num);
}
