// The part list: parts with their triangle indices and material link.
#include "tavo/lists_items.h"
#include "tavo/lists_text.h"

namespace {

// Reads the parts with their triangle indices, dumps and checks them, and then prints a link line
// for each part that has a material. check_part_list passes callbacks for reading, printing and
// checking one part to check_framed_list, which fills rd.t.part. read_part_list takes the links
// from that table, so they have to come after the check.
const ListTexts part_texts = {
    "PartList",
    "---- PartList ----\n",
    "%8d\n",
    "size = %8d\n",
    "num  = %8d\n",
    "k ext = %8d\n",
    "u ext = %8d\n",
    "%d %8d\n",
    " @ part(%d)\n",
    "###### Warning!! ######:part_list_size; %d != %d\n",
    "###### Warning!! ######:(PartList)Some of size/byte data is incorrect. ",
    "###### Warning!! ######:part_size; %d != %d\n",
    "###### Warning!! ######:this_part_index; %d != %d\n",
};

// Has no failing return: the tag is handed to checktag, so a part does not end the list through
// this result.
bool read_part(TavoReader &rd, u32 size, Part_area &p) {
    rd.record(p.h);
    checktag(rd, p.h.part_tag, PART_TAG);
    // Receives the triangle count before it is used for reading. Each index is one 4-byte word, so
    // 6 triangles stand for 24 bytes.
    safe_malloc(rd, 4, size, p.h.part_tri_num, part_texts.name, rd.list());
    p.tri_index = rd.words(p.h.part_tri_num);
    read_blocks(rd, p.h.korvane_extension_block_size, p.h.user_extension_block_size, p.k_ext, p.u_ext);
    return true;
}

void print_part(DumpOut &out, u32 i, const Part_area &p, bool length_lines) {
    const Part_area0 &h = p.h;
    line_title(out, " @ part(", i, ")\n");
    line_tag(out, h.part_tag);
    line_d8(out, "index = ", h.this_part_index);
    line_d8(out, "size  = ", h.part_size);
    line_d8(out, "name  = ", h.part_name_index);
    line_d8(out, "mat   = ", h.mat_index);
    line_d8(out, "tri_g_index = ", h.tri_group_index);
    line_d8(out, "tri num  = ", h.part_tri_num);
    if (length_lines) { // the older rules show no block lengths in this dump
        line_d8(out, "k ext = ", h.korvane_extension_block_size);
        line_d8(out, "u ext = ", h.user_extension_block_size);
    }
    // Goes by the indices held, and k is the position within this part, while the value printed
    // after it is the index from the file.
    for (u32 k = 0; k < p.tri_index.size(); ++k) {
        out.put("tri index ");
        put_d_left8(out, k);
        line_d8(out, " = ", p.tri_index[k]);
    }
    print_blocks(out, p.k_ext, p.u_ext);
}

// Material index 0 is a link like any other; only NO_MAT_INDEX means none.
void print_part_links(DumpOut &out, const std::vector<Part_area> &parts) {
    for (u32 i = 0; i < parts.size(); ++i)
        if (parts[i].h.mat_index != NO_MAT_INDEX)
            print_link(out, "part", i, "mat", parts[i].h.mat_index);
}

} // namespace

// Returns 0 for a missing list and for one that was read, so the caller learns of inconsistent
// sizes only from the printed warnings.
int check_part_list(TavoReader &rd, u32 size) {
    if (size == 0)
        return 0;
    TavoTables &t = rd.t;
    check_framed_list(
        rd, size, {part_texts, PART_LIST_TAG, false, {2}}, t.partlh.h0, t.partlh.part_num_byte, t.part,
        t.partl, [&](u32, Part_area &p) { return read_part(rd, size, p); },
        [&](DumpOut &out, u32 i, const Part_area &p) { print_part(out, i, p, !rd.rules.older); },
        [](DumpOut &out, u32 i, const Part_area &p) {
            const Part_area0 &h = p.h;
            // The lengths are those read_part consumes: with part_tri_num 6 and blocks of 0 and 4
            // bytes, 6 * 4 + 4 = 28 bytes follow the fixed part.
            print_array_identity_warning(
                out, "###### Warning!! ######:(Part %d)Some of number/size is incorrect. ", i, h.part_size,
                sizeof(Part_area0), h.part_tri_num, h.korvane_extension_block_size,
                h.user_extension_block_size);
        });
    return 0;
}

int read_part_list(TavoReader &rd) {
    int result = check_part_list(rd, rd.t.fh.part_list_num);
    print_part_links(rd.out, rd.t.part);
    return result;
}
