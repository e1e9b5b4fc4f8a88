// The object list: objects with their level-of-detail and child arrays. A wrong item tag ends the
// parsing of this list only; the dump, the warnings and the link lines cover the objects read.
#include <cstdint>

#include "tavo/lists_items.h"
#include "tavo/lists_text.h"

namespace {

// Reads the objects into rd.t.obj, dumps and checks them, and then prints their references to
// shapes, materials, animations and other objects. check_obj_list gives check_framed_list the
// callbacks that read, print and check one object. A false from read_obj comes back through it as
// the parsed flag and turns into -1. read_obj_list prints the links whatever that result is, and
// returns it afterwards.
const ListTexts obj_texts = {
    "ObjList",
    "---- ObjList ----\n",
    "header  = %8d bytes\n",
    "size    = %8d bytes\n",
    "obj_num = %8d\n",
    "k ext   = %8d\n",
    "u ext   = %8d\n",
    "%8d %8d\n",
    " @ obj(%d)\n",
    "###### Warning!! ######:obj_list_size; %d != %d\n",
    "###### Warning!! ######:(ObjList)Some of size/byte data is incorrect. ",
    "###### Warning!! ######:obj_size; %d != %d\n",
    "###### Warning!! ######:this_obj_index; %d != %d\n",
};

// False when the item's tag is wrong; the object then holds nothing but that fixed part.
bool read_obj(TavoReader &rd, u32 size, u32 i, Obj_area &o) {
    rd.record(o.h);
    // The tag is tested before any count is used: with a wrong tag, the words in the count fields
    // cannot be taken as lengths of arrays to read.
    if (o.h.obj_tag != OBJ_TAG) {
        rd.error("obj[%d].h.obj_tag= %8x\n", int(i), o.h.obj_tag);
        rd.error("data error. (Obj list)\n");
        return false;
    }
    // Two parallel arrays of obj_lod_num entries, all the distances first and then all the links.
    // Two levels take 2 * 4 + 2 * 4 = 16 bytes, and swapping the reads would take links for
    // distances.
    if (o.h.obj_lod_num != 0) {
        o.obj_lod_dist = rd.floats(o.h.obj_lod_num);
        o.obj_lod_link = rd.words(o.h.obj_lod_num);
    }
    // Comes before the child links are read, because the count is taken from the file and decides
    // how many words the next line asks for.
    checkoverrun(rd, size, o.h.obj_child_num, obj_texts.name, rd.list());
    o.obj_child_link = rd.words(o.h.obj_child_num);
    read_blocks(rd, o.h.korvane_extension_block_size, o.h.user_extension_block_size, o.k_ext, o.u_ext);
    return true;
}

void print_obj(DumpOut &out, u32 i, const Obj_area &o) {
    const Obj_area0 &h = o.h;
    line_title(out, " @ obj(", i, ")\n");
    line_tag(out, h.obj_tag);
    line_d8(out, "index = ", h.this_obj_index);
    line_d8(out, "size  = ", h.obj_size);
    line_d8(out, "name  = ", h.obj_name_index);
    line_x10(out, "state = ", h.obj_state);
    line_x10(out, "type  = ", h.obj_type);
    line_d8(out, "group = ", h.obj_group);
    line_x10(out, "pri   = ", h.obj_pri);
    line_x10(out, "render cycle = ", h.obj_render_cycle_type);
    line_x10(out, "render_pri = ", h.obj_render_pri);
    line_x10(out, "render_type0 = ", h.obj_render_type0);
    line_x10(out, "render_type1 = ", h.obj_render_type1);
    line_x10(out, "billbd= ", h.have_link_billboard);
    line_d8(out, "LOD   = ", h.obj_lod_num);
    line_d8(out, "child = ", h.obj_child_num);
    line_x10(out, "parent link = ", h.obj_parent_link);
    line_x10(out, "shape link  = ", h.obj_shape_link);
    line_x10(out, "mat link    = ", h.obj_mat_link);
    line_x10(out, "anim link   = ", h.obj_anim_link);
    line_x10(out, "coll link   = ", h.obj_coll_link);
    line_d8(out, "k ext   = ", h.korvane_extension_block_size);
    line_d8(out, "u ext   = ", h.user_extension_block_size);
    // Both level-of-detail loops go by the vectors and not by obj_lod_num: an object whose reading
    // stopped at its tag has empty vectors, whatever count its fixed part states.
    for (u32 l = 0; l < o.obj_lod_dist.size(); ++l) {
        out.put("LOD_dist ");
        put_d3(out, l);
        out.put(" = ");
        put_g(out, o.obj_lod_dist[l]);
        out.put('\n');
    }
    for (u32 l = 0; l < o.obj_lod_link.size(); ++l) {
        out.put("LOD_link ");
        put_d3(out, l);
        line_d8(out, " = ", o.obj_lod_link[l]);
    }
    for (u32 c : o.obj_child_link)
        line_x10(out, "child link  = ", c);
    print_blocks(out, o.k_ext, o.u_ext);
}

// Compares the stated size of an object with the sum of its parts and prints nothing when they
// agree. With 2 levels, 3 children and blocks of 0 and 16 bytes, the sum is 88 + 16 + 12 + 16 =
// 132.
void print_obj_identity(DumpOut &out, u32 i, const Obj_area0 &h) {
    // Added up in 64 bits, since a huge count could wrap a 32-bit sum around to the stated size
    // and hide the mismatch.
    std::uint64_t expected = 88 + 8 * std::uint64_t(h.obj_lod_num) + 4 * std::uint64_t(h.obj_child_num) +
                             h.korvane_extension_block_size + h.user_extension_block_size;
    if (h.obj_size == expected)
        return;
    out.printf("###### Warning!! ######:(Obj %d)Some of number/size is incorrect.", int(i));
    // The level count appears twice because each level has a distance and a link. A stated size of
    // 128 in the example above prints "128 != 88 + 4*(2 + 2 + 3) + 0 + 16".
    out.printf("%d != %d + 4*(%d + %d + %d) + ", int(h.obj_size), 88, int(h.obj_lod_num), int(h.obj_lod_num),
               int(h.obj_child_num));
    out.printf("%d + %d\n", int(h.korvane_extension_block_size), int(h.user_extension_block_size));
}

// The older rules also list the level-of-detail objects, before the children.
void print_obj_links(DumpOut &out, const std::vector<Obj_area> &objs, bool lod_links) {
    for (u32 i = 0; i < objs.size(); ++i) {
        const Obj_area &o = objs[i];
        // The three single links use NO_LINK for "none" and are skipped then, while the entries of
        // the link arrays are printed without such a test.
        if (o.h.obj_shape_link != NO_LINK)
            print_link(out, "obj", i, "shape", o.h.obj_shape_link);
        if (o.h.obj_mat_link != NO_LINK)
            print_link(out, "obj", i, "mat", o.h.obj_mat_link);
        if (o.h.obj_anim_link != NO_LINK)
            print_link(out, "obj", i, "anim", o.h.obj_anim_link);
        if (lod_links)
            for (u32 l : o.obj_lod_link)
                print_link(out, "obj", i, "obj", l);
        for (u32 c : o.obj_child_link)
            print_link(out, "obj", i, "obj", c);
    }
}

} // namespace

int check_obj_list(TavoReader &rd, u32 size) {
    if (size == 0)
        return 0;
    TavoTables &t = rd.t;
    bool parsed = check_framed_list(
        rd, size, {obj_texts, OBJ_LIST_TAG, false, {2}}, t.objlh.h0, t.objlh.obj_num_byte, t.obj, t.objl,
        [&](u32 i, Obj_area &o) { return read_obj(rd, size, i, o); }, print_obj,
        [](DumpOut &out, u32 i, const Obj_area &o) { print_obj_identity(out, i, o.h); });
    // -1 tells the caller that a wrong tag cut the list short. The dump and the warnings have been
    // printed by then.
    return parsed ? 0 : -1;
}

int read_obj_list(TavoReader &rd) {
    int result = check_obj_list(rd, rd.t.fh.obj_list_num);
    print_obj_links(rd.out, rd.t.obj, rd.rules.older);
    return result;
}
