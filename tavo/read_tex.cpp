// The texture list: still textures (one tile of an image) and animated ones (scale, offset and image
// keys).
#include <cstdint>

#include "tavo/lists_items.h"
#include "tavo/lists_text.h"

namespace {

// Parses each texture record of the list into the reader's tables, then formats it for the dump
// and cross-checks its sizes. check_tex_list hands three callbacks to check_framed_list: read_tex
// fills a Tex_area from the reader's cursor, print_tex writes its fields, and print_tex_checks
// compares the sizes stored in the header with the sizes its counts imply. All three choose
// between the still and animated layouts by testing tex_anim against zero, so that test has to
// stay the same in each. The message table is filled by position, so its order must match
// ListTexts.
const ListTexts tex_texts = {
    "TexList",
    "---- TexList ----\n",
    "%8d\n",
    "size = %8d\n",
    "num  = %8d\n",
    "k ext = %8d\n",
    "u ext = %8d\n",
    "%d %8d\n",
    " @ tex(%d)\n",
    "###### Warning!! ######:tex_list_size; %d != %d\n",
    "###### Warning!! ######:(TexList)Some of size/byte data is incorrect. ",
    "###### Warning!! ######:tex_size; %d != %d\n",
    "###### Warning!! ######:this_tex_index; %d != %d\n",
};

// The five words of the animated area, then each key group only when its count is non-zero. Every
// count is bounded by the list's bytes through the reader's cursor.
void read_anim_area(TavoReader &rd, TexData_ANIM_ON &a) {
    // These reads follow file order, and each one moves the shared cursor, so swapping two lines
    // would put values in the wrong fields without any error.
    a.tex_img_width = rd.word();
    a.tex_img_height = rd.word();
    a.tex_tile_scale_num = rd.word();
    a.tex_tile_offset_num = rd.word();
    a.tex_tile_img_num = rd.word();
    // The arrays of a group lie one after another, not interleaved by key. With 2 scale keys the
    // file holds 2 keys, 2 widths, then 2 heights, 24 bytes in all. words() checks the bytes left
    // before it allocates, so an oversized count stops the read instead of reserving memory.
    if (a.tex_tile_scale_num != 0) {
        a.tex_tile_scale_key = rd.words(a.tex_tile_scale_num);
        a.tex_tile_width = rd.words(a.tex_tile_scale_num);
        a.tex_tile_height = rd.words(a.tex_tile_scale_num);
    }
    if (a.tex_tile_offset_num != 0) {
        a.tex_tile_offset_key = rd.words(a.tex_tile_offset_num);
        a.tex_tile_offset_x = rd.words(a.tex_tile_offset_num);
        a.tex_tile_offset_y = rd.words(a.tex_tile_offset_num);
    }
    if (a.tex_tile_img_num != 0) {
        a.tex_tile_img_key = rd.words(a.tex_tile_img_num);
        a.tex_tile_img_index = rd.words(a.tex_tile_img_num);
    }
}

// Takes the record in file order: 13 header words, the data area, then the two extension blocks.
// The data area's length comes from its layout and counts, not from tex_data_area_size, which is
// only compared later in print_tex_checks. The result is always true, since running out of bytes
// does not return here.
bool read_tex(TavoReader &rd, Tex_area &x) {
    rd.record(x.h);
    checktag(rd, x.h.tex_tag, TEX_TAG);
    // Any non-zero value selects the animated layout, and only the chosen member of texdata is
    // filled.
    if (x.h.tex_anim == 0)
        rd.record(x.texdata.anim_off);
    else
        read_anim_area(rd, x.texdata.anim_on);
    read_blocks(rd, x.h.korvane_extension_block_size, x.h.user_extension_block_size, x.k_ext, x.u_ext);
    return true;
}

// label, "%8d " per element, line end.
void array_line(DumpOut &out, std::string_view label, const std::vector<u32> &v) {
    out.put(label);
    for (u32 e : v) {
        out.dec8(e);
        out.put(' ');
    }
    out.put('\n');
}

void print_still(DumpOut &out, const TexData_ANIM_OFF &a) {
    line_d8(out, "img_w  = ", a.tex_img_width);
    line_d8(out, "img_h  = ", a.tex_img_height);
    line_d8(out, "tile_w = ", a.tex_tile_width);
    line_d8(out, "tile_h = ", a.tex_tile_height);
    line_d8(out, "offset x = ", a.tex_offset_x);
    line_d8(out, "offset y = ", a.tex_offset_y);
    line_d8(out, "img index = ", a.tex_img_index);
}

// The eight array lines appear only when there are scale keys, whatever the other two counts say.
void print_animated(DumpOut &out, const TexData_ANIM_ON &a) {
    line_d8(out, "img_w  = ", a.tex_img_width);
    line_d8(out, "img_h  = ", a.tex_img_height);
    line_d8(out, "tile scale  = ", a.tex_tile_scale_num);
    line_d8(out, "tile offset = ", a.tex_tile_offset_num);
    line_d8(out, "tile img    = ", a.tex_tile_img_num);
    // Offset or image keys without scale keys still show in the counts above. With scale keys
    // present, a group whose count is zero prints as an empty line after its label.
    if (a.tex_tile_scale_num == 0)
        return;
    array_line(out, "tile scale key = ", a.tex_tile_scale_key);
    array_line(out, "tile width = ", a.tex_tile_width);
    array_line(out, "tile height = ", a.tex_tile_height);
    array_line(out, "tile offset key = ", a.tex_tile_offset_key);
    array_line(out, "tile offset x = ", a.tex_tile_offset_x);
    array_line(out, "tile offset y = ", a.tex_tile_offset_y);
    array_line(out, "tile image key = ", a.tex_tile_img_key);
    array_line(out, "tile image index = ", a.tex_tile_img_index);
}

void print_tex(DumpOut &out, u32 i, const Tex_area &x, bool length_lines) {
    const TexHeader &h = x.h;
    line_title(out, " @ tex(", i, ")\n");
    line_tag(out, h.tex_tag);
    line_d8(out, "index = ", h.this_tex_index);
    line_d8(out, "size  = ", h.tex_size);
    line_d8(out, "name  = ", h.tex_name_index);
    line_x10(out, "type  = ", h.tex_type);
    line_x10(out, "tex wrap s = ", h.tex_wrap_s);
    line_x10(out, "tex wrap t = ", h.tex_wrap_t);
    line_x10(out, "tex_anim   = ", h.tex_anim);
    // Written in pieces because the unit has to come between the number and the line end.
    out.put("tex data area size = ");
    out.dec8(h.tex_data_area_size);
    out.put(" bytes\n");
    line_d8(out, "tex anim frame rate = ", h.tex_anim_frame_rate);
    if (length_lines) { // the older rules show no block lengths in this dump
        line_d8(out, "k ext = ", h.korvane_extension_block_size);
        line_d8(out, "u ext = ", h.user_extension_block_size);
    }
    if (h.tex_anim == 0)
        print_still(out, x.texdata.anim_off);
    else
        print_animated(out, x.texdata.anim_on);
    print_blocks(out, x.k_ext, x.u_ext);
}

void print_tex_checks(DumpOut &out, u32 i, const Tex_area &x) {
    const TexHeader &h = x.h;
    // 52 is the byte size of TexHeader. The sum is done in 64 bits so that large stored sizes
    // cannot wrap round and match by accident. A still texture without extension blocks gives 52 +
    // 28 = 80.
    if (h.tex_size != std::uint64_t(52) + h.tex_data_area_size + h.korvane_extension_block_size +
                          h.user_extension_block_size) {
        out.printf("###### Warning!! ######:(Tex %d)Some of number/size is incorrect. ", int(i));
        out.printf("%d != %d + 4*%d + %d + %d\n", int(h.tex_size), 52, int(h.tex_data_area_size),
                   int(h.korvane_extension_block_size), int(h.user_extension_block_size));
    }
    // A still texture has no key counts to compute an area from.
    if (h.tex_anim == 0)
        return;
    const TexData_ANIM_ON &a = x.texdata.anim_on;
    // Five fixed words, then three arrays per scale key count, three per offset count and two per
    // image count, four bytes an element. Counts of 2, 1 and 3 give 20 + 4 * (6 + 3 + 6) = 80.
    std::uint64_t area =
        20 + 4 * (3 * std::uint64_t(a.tex_tile_scale_num) + 3 * std::uint64_t(a.tex_tile_offset_num) +
                  2 * std::uint64_t(a.tex_tile_img_num));
    if (h.tex_data_area_size == area)
        return;
    out.printf("###### Warning!! ######:(Tex %d)Some of num data is incorrect. ", int(i));
    out.printf("%d != 20 + 4*(%d * 3 + %d * 3 + %d * 2)", int(h.tex_data_area_size),
               int(a.tex_tile_scale_num), int(a.tex_tile_offset_num), int(a.tex_tile_img_num));
}

} // namespace

int check_tex_list(TavoReader &rd, u32 size) {
    // A size of zero means the scene has no such list, so nothing is read or dumped.
    if (size == 0)
        return 0;
    TavoTables &t = rd.t;
    check_framed_list(
        rd, size, {tex_texts, TEX_LIST_TAG, false, {3}}, t.texlh.h0, t.texlh.tex_num_byte, t.tex, t.texl,
        [&](u32, Tex_area &x) { return read_tex(rd, x); },
        [&](DumpOut &out, u32 i, const Tex_area &x) { print_tex(out, i, x, !rd.rules.older); },
        print_tex_checks);
    return 0;
}

int read_tex_list(TavoReader &rd) {
    // Despite its name, tex_list_num is passed on as the list's size; the number of textures is
    // tex_num in the list's own header.
    return check_tex_list(rd, rd.t.fh.tex_list_num);
}
