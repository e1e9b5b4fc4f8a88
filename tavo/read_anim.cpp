// The animation list: animation groups with their static, full frame, key frame or billboard records.
#include <algorithm>
#include <cstdint>

#include "tavo/lists_items.h"
#include "tavo/lists_text.h"

namespace {

const ListTexts anim_texts = {
    "AnimList",
    "---- AnimList ----\n",
    "header= %8d\n",
    "size  = %8d\n",
    "num   = %8d\n",
    "k ext = %8d\n",
    "u ext = %8d\n",
    "%d %8d bytes\n",
    " @ AnimGroup(%d)\n",
    "###### Warning!! ######:anim_list_size; %d != %d\n",
    "###### Warning!! ######:(AnimList)Some of size/byte data is incorrect. ",
    "###### Warning!! ######:anim_group_size; %d != %d\n",
    "###### Warning!! ######:this_anim_group_index; %d != %d\n",
};

bool read_group(TavoReader &rd, u32 size, AnimGroup &g) {
    rd.record(g.h);
    checktag(rd, g.h.anim_group_tag, ANIM_GROUP_TAG);
    read_slotted_records(rd, size, anim_record_size(g.h.anim_type), g.h.anim_num, anim_texts.name, g.Anim);
    read_blocks(rd, g.h.korvane_extension_block_size, g.h.user_extension_block_size, g.k_ext, g.u_ext);
    return true;
}

// "x = %g,\t" style: label, the float, the separator.
void put_field_g(DumpOut &out, std::string_view label, float v, std::string_view sep) {
    out.put(label);
    put_g(out, v);
    out.put(sep);
}

// Translate, rotate axis, expand flag and scale lines of static, full frame and key frame records;
// the key frame record has its own label spacing and separator after the rotation's z.
template <class R> void print_transform(DumpOut &out, const R &r, bool key_frame) {
    put_field_g(out, key_frame ? "trans  x = " : "trans x = ", r.translate_x, ",\t");
    put_field_g(out, "y = ", r.translate_y, ",\t");
    put_field_g(out, "z = ", r.translate_z, "\n");
    put_field_g(out, "rotate x = ", r.rotate_axis_x, ",\t");
    put_field_g(out, "y = ", r.rotate_axis_y, ",\t");
    put_field_g(out, "z = ", r.rotate_axis_z, key_frame ? ", " : ",\t");
    line_x10(out, "exp. flag = ", r.rotate_expand_flag);
    put_field_g(out, "scale  x = ", r.scale_x, ",\t");
    put_field_g(out, "y = ", r.scale_y, ",\t");
    put_field_g(out, "z = ", r.scale_z, "\n");
}

void print_record(DumpOut &out, u32 anim_type, const ANIM_TYPE_S &slot) {
    if (anim_type == ANIM_TYPE_STATIC || anim_type == ANIM_TYPE_FULL) {
        const ANIM_TYPE_STATIC_S &r = slot.static_anim;
        out.hex10(r.anim_tag);
        out.put("  index = ");
        put_d(out, r.this_anim_index);
        out.put(", size = ");
        put_d(out, r.anim_size);
        out.put('\n');
        print_transform(out, r, false);
    } else if (anim_type == ANIM_TYPE_KEY) {
        const ANIM_TYPE_KEY_S &r = slot.key_anim;
        out.hex10(r.anim_tag);
        out.put("  index = ");
        put_d(out, r.this_anim_index);
        out.put(", size = ");
        put_d(out, r.anim_size);
        out.put(", key = ");
        put_d(out, r.key);
        out.put('\n');
        line_d8(out, "next k   = ", r.next_key);
        line_d8(out, "interp   = ", r.interpolation_type);
        print_transform(out, r, true);
    } else {
        const ANIM_TYPE_BILLBOARD_S &r = slot.billboard_anim;
        out.hex10(r.anim_tag);
        out.put("  index = ");
        out.dec8(r.this_anim_index);
        out.put(", size  = ");
        out.dec8(r.anim_size);
        out.put('\n');
        line_d8(out, "lookat= ", r.lookat_obj_index);
        line_d8(out, "upper = ", r.upper_obj_index);
    }
}

// The smallest animation record (billboard) takes 20 bytes of its list.
constexpr u32 smallest_anim_record = 20;

// `list_size` bounds the record titles of a group without records: its count cannot describe more
// records than the list has bytes for, and a damaged count of billions must not print for hours.
void print_group(DumpOut &out, u32 i, const AnimGroup &g, u32 list_size) {
    const AnimGroupHeader &h = g.h;
    line_title(out, " @ AnimGroup(", i, ")\n");
    line_tag(out, h.anim_group_tag);
    line_d8(out, "index = ", h.this_anim_group_index);
    line_d8(out, "header= ", h.anim_group_header_size);
    line_d8(out, "size  = ", h.anim_group_size);
    line_d8(out, "name  = ", h.anim_name_index);
    line_x10(out, "type  = ", h.anim_type);
    line_d8(out, "f.rate= ", h.frame_rate);
    line_d8(out, "num   = ", h.anim_num);
    line_d8(out, "loop  = ", h.anim_loop);
    line_x10(out, "rotation matrix order = ", h.anim_rot_mtx_order);
    line_d8(out, "k ext = ", h.korvane_extension_block_size);
    line_d8(out, "u ext = ", h.user_extension_block_size);
    if (anim_record_size(h.anim_type) != 0) {
        for (u32 l = 0; l < g.Anim.size(); ++l) {
            line_title(out, " Anim(", l, ") ");
            print_record(out, h.anim_type, g.Anim[l]);
        }
    } else if (out.enabled()) {
        // A group without records still shows one record title per anim_num.
        u32 titles = std::min(h.anim_num, list_size / smallest_anim_record);
        for (u32 l = 0; l < titles; ++l)
            line_title(out, " Anim(", l, ") ");
    }
    print_blocks(out, g.k_ext, g.u_ext);
}

void print_group_checks(DumpOut &out, u32 i, const AnimGroup &g) {
    const AnimGroupHeader &h = g.h;
    print_slotted_checks(out, {"AnimGroup", "Anim", smallest_anim_record}, i, h.anim_group_size, h.anim_num,
                         h.korvane_extension_block_size, h.user_extension_block_size, h.anim_type,
                         ANIM_GROUP_TAG, g.Anim, [](const ANIM_TYPE_S &r) { return r.static_anim.anim_tag; });
}

} // namespace

int check_anim_list(TavoReader &rd, u32 size) {
    if (size == 0)
        return 0;
    TavoTables &t = rd.t;
    check_framed_list(
        rd, size, {anim_texts, ANIM_LIST_TAG, true, {3}}, t.animlh.h0, t.animlh.anim_group_num_byte, t.animg,
        t.animl, [&](u32, AnimGroup &g) { return read_group(rd, size, g); },
        [size](DumpOut &out, u32 i, const AnimGroup &g) { print_group(out, i, g, size); }, print_group_checks);
    return 0;
}

int read_anim_list(TavoReader &rd) {
    return check_anim_list(rd, rd.t.fh.anim_list_num);
}
