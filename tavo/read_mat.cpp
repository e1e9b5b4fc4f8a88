// The material list: materials with their texture links.
#include "tavo/lists_items.h"
#include "tavo/lists_text.h"

namespace {

// Reads the materials with their texture indices, dumps and checks them, and then prints one link
// line per texture reference. check_mat_list leaves the walk to check_framed_list and gives it the
// texts, the tag, the tables to fill and three callbacks that read, print and check one material.
// read_mat_list prints the links from rd.t.mat, so it must run the check first.
const ListTexts mat_texts = {
    "MatList",
    "---- MatList ----\n",
    "%8d\n",
    "size = %8d\n",
    "num  = %8d\n",
    "k ext = %8d\n",
    "u ext = %8d\n",
    "%d %8d\n",
    " @ mat(%d)\n",
    "###### Warning!! ######:mat_list_size; %d != %d\n",
    "###### Warning!! ######:(MatList)Some of size/byte data is incorrect. ",
    "###### Warning!! ######:mat_size; %d != %d\n",
    "###### Warning!! ######:this_mat_index; %d != %d\n",
};

// Returns true on every path because the tag comparison is left to checktag; the bool is there for
// the callback form that check_framed_list takes.
bool read_mat(TavoReader &rd, u32 size, Mat_area &m) {
    rd.record(m.h);
    checktag(rd, m.h.mat_tag, MAT_TAG);
    // Must precede the read of the indices, as it receives their count and their width of 4 bytes
    // together with the size of the whole list.
    safe_malloc(rd, 4, size, m.h.tex_num, mat_texts.name, rd.list());
    m.tex_index = rd.words(m.h.tex_num);
    read_blocks(rd, m.h.korvane_extension_block_size, m.h.user_extension_block_size, m.k_ext, m.u_ext);
    return true;
}

void print_mat(DumpOut &out, u32 i, const Mat_area &m, bool length_lines) {
    const Mat_area0 &h = m.h;
    line_title(out, " @ mat(", i, ")\n");
    line_tag(out, h.mat_tag);
    line_d8(out, "index = ", h.this_mat_index);
    line_d8(out, "size  = ", h.mat_size);
    line_d8(out, "name  = ", h.mat_name_index);
    line_x10(out, "type  = ", h.mat_type);
    line_x10(out, "shade type  = ", h.mat_shade_type);
    line_x10(out, "color type0 = ", h.mat_color_type0);
    line_x10(out, "color type1 = ", h.mat_color_type1);
    line_x10(out, "alpha type0 = ", h.mat_alpha_type0);
    line_x10(out, "alpha type1 = ", h.mat_alpha_type1);
    line_g(out, "prim_red    = ", h.prim_red);
    line_g(out, "prim_green  = ", h.prim_green);
    line_g(out, "prim_blue   = ", h.prim_blue);
    line_g(out, "prim_alpha  = ", h.prim_alpha);
    const u32 flags[8] = {h.usr_flag0, h.usr_flag1, h.usr_flag2, h.usr_flag3,
                          h.usr_flag4, h.usr_flag5, h.usr_flag6, h.usr_flag7};
    // An array and not a pointer to the literal, because the loop overwrites the digit at position
    // 8, just after the eight letters of "usr_flag". With f = 3 the label reads "usr_flag3". One
    // character is enough for the flags 0 to 7.
    char label[] = "usr_flag0   = ";
    for (int f = 0; f < 8; ++f) {
        label[8] = char('0' + f);
        line_x10(out, label, flags[f]);
    }
    line_d8(out, "local light = ", h.local_light_index);
    line_d8(out, "tex num  = ", h.tex_num);
    if (length_lines) { // the older rules show no block lengths in this dump
        line_d8(out, "k ext = ", h.korvane_extension_block_size);
        line_d8(out, "u ext = ", h.user_extension_block_size);
    }
    for (u32 x : m.tex_index)
        line_x10(out, "tex index = ", x);
    print_blocks(out, m.k_ext, m.u_ext);
}

// The source of a link is the material's position in the list, not its this_mat_index field.
// Repeated texture indices give repeated lines.
void print_mat_links(DumpOut &out, const std::vector<Mat_area> &mats) {
    for (u32 i = 0; i < mats.size(); ++i)
        for (u32 x : mats[i].tex_index)
            print_link(out, "mat", i, "tex", x);
}

} // namespace

int check_mat_list(TavoReader &rd, u32 size) {
    if (size == 0)
        return 0;
    TavoTables &t = rd.t;
    // The result is not used, since read_mat has no failing return.
    check_framed_list(
        rd, size, {mat_texts, MAT_LIST_TAG, false, {2}}, t.matlh.h0, t.matlh.mat_num_byte, t.mat, t.matl,
        [&](u32, Mat_area &m) { return read_mat(rd, size, m); },
        [&](DumpOut &out, u32 i, const Mat_area &m) { print_mat(out, i, m, !rd.rules.older); },
        [](DumpOut &out, u32 i, const Mat_area &m) {
            const Mat_area0 &h = m.h;
            // Passes the lengths that read_mat consumes: the fixed part, one word per texture and
            // the two blocks. With tex_num 2 and blocks of 8 and 0 bytes, 2 * 4 + 8 = 16 bytes
            // follow the fixed part.
            print_array_identity_warning(
                out, "###### Warning!! ######:(Mat %d)Some of number/size is incorrect. ", i, h.mat_size,
                sizeof(Mat_area0), h.tex_num, h.korvane_extension_block_size, h.user_extension_block_size);
        });
    return 0;
}

int read_mat_list(TavoReader &rd) {
    int result = check_mat_list(rd, rd.t.fh.mat_list_num);
    print_mat_links(rd.out, rd.t.mat);
    return result;
}
