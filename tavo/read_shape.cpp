// The shape list: shapes with their part links. A wrong list or item tag ends the parsing of this
// list only; the dump and the link lines cover the shapes read.
#include "tavo/lists_items.h"
#include "tavo/lists_text.h"

namespace {

// Reads the shapes with their part links, dumps and checks them, and then prints their links to
// materials and parts. check_shape_list walks the list itself: list header, byte table, shapes and
// finally the list's own blocks. A wrong tag makes it return -1, and read_shape_list passes that
// on after printing the links of the shapes in rd.t.shape.
const ListTexts shape_texts = {
    "ShapeList",
    "---- ShapeList ----\n",
    "%8d\n",
    "size = %8d\n",
    "num  = %8d\n",
    "k ext = %8d\n",
    "u ext = %8d\n",
    "%d %8d\n",
    " @ shape(%d)\n",
    "###### Warning!! ######:shape_list_size; %d != %d\n",
    "###### Warning!! ######:(ShapeList)Some of size/byte data is incorrect. ",
    "###### Warning!! ######:shape_size; %d != %d\n",
    "###### Warning!! ######:this_shape_index; %d != %d\n",
};

// False when the item's tag is wrong.
bool read_shape(TavoReader &rd, u32 size, u32 i, Shape_area &s) {
    rd.record(s.h);
    // Stops before the part count and block lengths are used, as they mean nothing when the record
    // is not a shape. The false result ends read_items and reaches check_shape_list as parsed.
    if (s.h.shape_tag != SHAPE_TAG) {
        rd.error("shape[%d].h.shape_tag= %8x\n", int(i), s.h.shape_tag);
        rd.error("data error. (Shape list)\n");
        return false;
    }
    if (s.h.shape_part_num != 0) {
        checkoverrun(rd, size, s.h.shape_part_num, shape_texts.name, rd.list());
        s.shape_part_link = rd.words(s.h.shape_part_num);
    }
    read_blocks(rd, s.h.korvane_extension_block_size, s.h.user_extension_block_size, s.k_ext, s.u_ext);
    return true;
}

void print_shape(DumpOut &out, u32 i, const Shape_area &s) {
    const Shape_area0 &h = s.h;
    line_title(out, " @ shape(", i, ")\n");
    line_tag(out, h.shape_tag);
    line_d8(out, "index = ", h.this_shape_index);
    line_d8(out, "size  = ", h.shape_size);
    line_d8(out, "name  = ", h.shape_name_index);
    line_x10(out, "type  = ", h.shape_type);
    line_x10(out, "tri link = ", h.shape_tri_link);
    line_x10(out, "mat link = ", h.shape_mat_link);
    line_d8(out, "part num  = ", h.shape_part_num);
    line_d8(out, "k ext = ", h.korvane_extension_block_size);
    line_d8(out, "u ext = ", h.user_extension_block_size);
    for (u32 p : s.shape_part_link)
        line_x10(out, "part link = ", p);
    print_blocks(out, s.k_ext, s.u_ext);
}

// Sources are positions in the list. The material link is left out when it is NO_LINK; part links
// are printed as they stand, in file order.
void print_shape_links(DumpOut &out, const std::vector<Shape_area> &shapes) {
    for (u32 i = 0; i < shapes.size(); ++i) {
        const Shape_area &s = shapes[i];
        if (s.h.shape_mat_link != NO_LINK)
            print_link(out, "shape", i, "mat", s.h.shape_mat_link);
        for (u32 p : s.shape_part_link)
            print_link(out, "shape", i, "part", p);
    }
}

} // namespace

int check_shape_list(TavoReader &rd, u32 size) {
    if (size == 0)
        return 0;
    TavoTables &t = rd.t;
    ListHead lh;
    // With a wrong list tag nothing is dumped and no shape is read, so -1 is returned before the
    // count in lh is used.
    if (!begin_tagged_list(rd, shape_texts, size, SHAPE_LIST_TAG, "Shape", t.shplh.h0, t.shplh.shape_num_byte,
                           t.shapel, lh))
        return -1;
    checkoverrun(rd, size, lh.count, shape_texts.name, rd.list());
    // The older rules also pass the count with 44 bytes per shape: 10 shapes stand for 440 bytes.
    if (rd.rules.older)
        safe_malloc(rd, 44, size, lh.count, shape_texts.name, rd.list());
    t.shplh.shape_num_byte = rd.words(lh.count);
    // Belongs between the byte table and the first shape, because read_items continues from the
    // position it leaves.
    step_over_older_list_blocks(rd, lh);
    bool parsed =
        read_items(rd, t.shape, lh.count, [&](u32 i, Shape_area &s) { return read_shape(rd, size, i, s); });
    // The list's blocks start where the last shape ends. After a wrong shape tag that place has
    // not been reached, so reading them would take shape data for blocks.
    if (parsed)
        read_blocks(rd, lh.k_len, lh.u_len, t.shapel.k_ext, t.shapel.u_ext);
    rd.end_list(t.shapel.unread, parsed);

    // Runs after a failed parse too, with the shapes stored so far.
    dump_list(rd.out, shape_texts, {2}, size, lh, t.shplh.shape_num_byte, t.shapel, t.shape, print_shape,
              [](DumpOut &out, u32 i, const Shape_area &s) {
                  const Shape_area0 &h = s.h;
                  // With 3 part links and blocks of 8 and 4 bytes, 3 * 4 + 8 + 4 = 24 bytes follow
                  // the fixed part.
                  print_array_identity_warning(
                      out, "###### Warning!! ######:(Shape %d)Some of number/size is incorrect. ", i,
                      h.shape_size, sizeof(Shape_area0), h.shape_part_num, h.korvane_extension_block_size,
                      h.user_extension_block_size);
              });
    return parsed ? 0 : -1;
}

int read_shape_list(TavoReader &rd) {
    int result = check_shape_list(rd, rd.t.fh.shape_list_num);
    print_shape_links(rd.out, rd.t.shape);
    return result;
}
