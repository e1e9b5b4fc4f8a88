// The light list: each light carries records of its type (36-byte directional or 44-byte positional).
#include <cstdint>

#include "tavo/list_pattern.h"

namespace {

// Reads the light list into the reader's tables, then dumps it and warns about sizes and indexes
// that disagree. read_light_list takes the list size from the file header, and check_light_list
// reads the list header, the lights and the list's own blocks in file order between begin_list and
// end_list. Printing begins only once the list is closed and works from the stored tables. The
// strings in light_texts go to the shared list helpers by position, so their order must match the
// fields of ListTexts.
const ListTexts light_texts = {
    "LightList",
    "---- LightList ----\n",
    "%8d\n",
    "size    = %8d\n",
    "light_num = %8d\n",
    "k ext = %8d\n",
    "u ext = %8d\n",
    "%8d %8d bytes\n",
    " @ light(%d)\n",
    "###### Warning!! ######:light_list_size; %d != %d\n",
    "###### Warning!! ######:(LightList)Some of size/byte data is incorrect. ",
    "###### Warning!! ######:light_size; %d != %d\n",
    "###### Warning!! ######:this_light_index; %d != %d\n",
};

// The fixed header comes first because its type, record count and block lengths decide how much
// the later steps consume.
void read_light(TavoReader &rd, u32 size, Light_area &l) {
    rd.record(l.h);
    checktag(rd, l.h.light_tag, LIGHT_TAG);
    // The type selects the record length: three directional records take 3 * 36 = 108 bytes, three
    // positional ones 3 * 44 = 132. The size passed along is that of the whole list, not of this
    // light.
    read_slotted_records(rd, size, light_record_size(l.h.light_type), l.h.dir_light_num, light_texts.name,
                         l.DirLight);
    read_blocks(rd, l.h.korvane_extension_block_size, l.h.user_extension_block_size, l.k_ext, l.u_ext);
}

// Both kinds of record share six leading fields (tag, index, size and three colors), so these are
// read through r.dir whatever the type is. A direction adds three values, 9 * 4 = 36 bytes; a
// position adds five, 11 * 4 = 44 bytes.
void print_record(DumpOut &out, u32 light_type, u32 j, const LIGHT_TYPE_S &r) {
    const LIGHT_TYPE_DIRECTION_S &d = r.dir;
    if (light_type == LIGHT_TYPE_DIRECTION)
        out.printf(" @@ DirLight(%d)\n", int(j));
    out.hex10(d.dir_light_tag);
    out.put("  ");
    out.printf("index = %8d, ", int(d.this_dir_light_index));
    out.printf("size  = %8d\n", int(d.dir_light_size));
    out.printf("color r = %g\n", double(d.dir_color_r));
    out.printf("color g = %g\n", double(d.dir_color_g));
    out.printf("color b = %g\n", double(d.dir_color_b));
    // Every type other than LIGHT_TYPE_DIRECTION goes on to the positional fields.
    if (light_type == LIGHT_TYPE_DIRECTION) {
        out.printf("dir x = %g\n", double(d.dir_x));
        out.printf("dir y = %g\n", double(d.dir_y));
        out.printf("dir z = %g\n", double(d.dir_z));
        return;
    }
    const LIGHT_TYPE_POSITION_S &p = r.pos;
    out.printf("pos x = %g\n", double(p.pos_x));
    out.printf("pos y = %g\n", double(p.pos_y));
    out.printf("pos z = %g\n", double(p.pos_z));
    out.printf("dir a1 = %g\n", double(p.dir_a1));
    out.printf("dir a2 = %g\n", double(p.dir_a2));
}

void print_light(DumpOut &out, u32 i, const Light_area &l) {
    const LightHeader &h = l.h;
    out.printf(light_texts.item_title, int(i));
    out.hex10(h.light_tag);
    out.put('\n');
    out.printf("index = %8d\n", int(h.this_light_index));
    out.printf("header= %8d\n", int(h.light_header_size));
    out.printf("size  = %8d\n", int(h.light_size));
    out.printf("name  = %8d\n", int(h.light_name_index));
    out.printf("type  = %0#10x\n", h.light_type);
    out.printf("ambient_r = %g\n", double(h.ambient_r));
    out.printf("ambient_g = %g\n", double(h.ambient_g));
    out.printf("ambient_b = %g\n", double(h.ambient_b));
    out.printf("dir_light_num = %8d\n", int(h.dir_light_num));
    out.printf("k ext = %8d\n", int(h.korvane_extension_block_size));
    out.printf("u ext = %8d\n", int(h.user_extension_block_size));
    // Goes by the records held, not by dir_light_num, so the index stays within the vector
    // whatever the header states.
    for (u32 j = 0; j < l.DirLight.size(); ++j)
        print_record(out, h.light_type, j, l.DirLight[j]);
    print_blocks(out, l.k_ext, l.u_ext);
}

void print_light_checks(DumpOut &out, u32 i, const Light_area &l) {
    const LightHeader &h = l.h;
    print_slotted_checks(out, {"Light", "Light", 4}, i, h.light_size, h.dir_light_num,
                         h.korvane_extension_block_size, h.user_extension_block_size, h.light_type, LIGHT_TAG,
                         l.DirLight, [](const LIGHT_TYPE_S &r) { return r.dir.dir_light_tag; });
}

} // namespace

// A size of 0 means the file has no light list: nothing is read or printed. The result is 0 on
// both paths, so disagreements show up as printed warnings and not in the return value.
int check_light_list(TavoReader &rd, u32 size) {
    if (size == 0)
        return 0;
    TavoTables &t = rd.t;
    rd.begin_list(size, light_texts.name);
    ListHead lh =
        read_list_header(rd, light_texts, size, LIGHT_LIST_TAG, t.llh.h0, t.llh.light_num_byte, true);
    reserve_items(rd, t.light, lh.count, sizeof(LightHeader));
    for (u32 i = 0; i < lh.count; ++i)
        read_light(rd, size, t.light.emplace_back());
    // The list's own blocks follow the last light, so they can be read only after the loop has
    // consumed all lh.count lights.
    read_blocks(rd, lh.k_len, lh.u_len, t.lightl.k_ext, t.lightl.u_ext);
    rd.end_list(t.lightl.unread, true);

    DumpOut &out = rd.out;
    print_list_head(out, light_texts, lh, t.llh.light_num_byte, t.lightl);
    for (u32 i = 0; i < t.light.size(); ++i)
        print_light(out, i, t.light[i]);
    print_list_warnings(out, light_texts, size, lh, t.llh.light_num_byte);
    // A second pass keeps the warnings together after the complete dump. light_num_byte is indexed
    // by the light's position and so needs an entry for each stored light.
    for (u32 i = 0; i < t.light.size(); ++i) {
        const LightHeader &h = t.light[i].h;
        print_item_warnings(out, light_texts, i, t.llh.light_num_byte[i], h.light_size, h.this_light_index);
        print_light_checks(out, i, t.light[i]);
    }
    return 0;
}

int read_light_list(TavoReader &rd) {
    return check_light_list(rd, rd.t.fh.light_list_num);
}
