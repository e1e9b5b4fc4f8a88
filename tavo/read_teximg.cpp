// The texture image list: texel images. read_teximg_list keeps the whole list in bufteximg (the
// writer's copy) and hands the same bytes to this check, which parses them into teximg. A wrong list
// or item tag ends the parsing of this list only.
#include <cstdint>
#include <cstring>

#include "tavo/lists_items.h"
#include "tavo/lists_text.h"

namespace {

const ListTexts teximg_texts = {
    "TexImgList",
    "---- TeximgList ----\n",
    "%8d\n",
    "size = %8d\n",
    "num  = %8d\n",
    "k ext = %8d\n",
    "u ext = %8d\n",
    "%d %8d\n",
    " @ teximg(%d)\n",
    "###### Warning!! ######:tex_img_list_size; %d != %d\n",
    "###### Warning!! ######:(TexImgList)Some of size/byte data is incorrect. ",
    "###### Warning!! ######:tex_img_size; %d != %d\n",
    "###### Warning!! ######:this_tex_img_index; %d != %d\n",
};

// False when the item's tag is wrong. The item's own blocks are stepped over: they travel in
// bufteximg only.
bool read_teximg(TavoReader &rd, u32 size, u32 i, TexImg_area &x) {
    rd.record(x.h);
    if (x.h.tex_img_tag != TEX_IMG_TAG) {
        rd.error("teximg[%d].h.tex_img_tag= %8x\n", int(i), x.h.tex_img_tag);
        rd.error("data error. (TexImg list)\n");
        return false;
    }
    u32 texels = x.h.tex_img_size - x.h.tex_img_header_size;
    safe_malloc(rd, 1, size, texels, teximg_texts.name, rd.list());
    x.TexImgData = rd.bytes(texels);
    rd.skip(std::uint64_t(x.h.korvane_extension_block_size) + x.h.user_extension_block_size);
    return true;
}

// "%0#4x," per texel byte, sixteen to a line, each line begun by its line end; then "\b \n".
// Formatted a line at a time into a local buffer, since texel bytes are the bulk of many scenes.
void print_texels(DumpOut &out, const std::vector<std::uint8_t> &data) {
    static const char hexdig[] = "0123456789abcdef";
    char line[1 + 16 * 5];
    std::size_t n = 0;
    for (std::size_t k = 0; k < data.size(); ++k) {
        if (k % 16 == 0) {
            out.put(std::string_view(line, n));
            n = 0;
            line[n++] = '\n';
        }
        std::uint8_t b = data[k];
        if (b == 0) {
            std::memcpy(line + n, "0000,", 5);
        } else {
            line[n] = '0';
            line[n + 1] = 'x';
            line[n + 2] = hexdig[b >> 4];
            line[n + 3] = hexdig[b & 0xf];
            line[n + 4] = ',';
        }
        n += 5;
    }
    out.put(std::string_view(line, n));
    out.put("\b \n");
}

void print_teximg(DumpOut &out, u32 i, const TexImg_area &x) {
    const TexImgHeader &h = x.h;
    line_title(out, " @ teximg(", i, ")\n");
    line_tag(out, h.tex_img_tag);
    line_d8(out, "index = ", h.this_tex_img_index);
    line_d8(out, "header= ", h.tex_img_header_size);
    line_d8(out, "size  = ", h.tex_img_size);
    line_d8(out, "k ext = ", h.korvane_extension_block_size);
    line_d8(out, "u ext = ", h.user_extension_block_size);
    out.put("TexImgData =");
    out.put("( size = ");
    put_d(out, u32(x.TexImgData.size()));
    out.put(" )");
    if (out.enabled())
        print_texels(out, x.TexImgData);
}

void print_teximg_checks(DumpOut &out, u32 i, const TexImgHeader &h) {
    if (h.tex_img_size >= std::uint64_t(52) + h.korvane_extension_block_size + h.user_extension_block_size)
        return;
    out.printf("###### Warning!! ######:(Tex %d)Some of number/size is incorrect. ", int(i));
    out.printf("%d < %d + %d + %d\n", int(h.tex_img_size), 52, int(h.korvane_extension_block_size),
               int(h.user_extension_block_size));
}

} // namespace

int check_teximg_list(TavoReader &rd, u32 size) {
    if (size == 0)
        return 0;
    TavoTables &t = rd.t;
    // The list is written from bufteximg: its own blocks and bytes are not kept with the table.
    ListExt unkept;
    ListHead lh;
    if (!begin_tagged_list(rd, teximg_texts, size, TEX_IMG_LIST_TAG, "TexImg", t.texilh.h0,
                           t.texilh.tex_img_num_byte, unkept, lh))
        return -1;
    bool parsed = true;
    if (lh.count != 0) {
        checkoverrun(rd, size, lh.count, teximg_texts.name, rd.list());
        t.texilh.tex_img_num_byte = rd.words(lh.count);
        safe_malloc(rd, 28, size, lh.count, teximg_texts.name, rd.list());
        parsed = read_items(rd, t.teximg, lh.count,
                            [&](u32 i, TexImg_area &x) { return read_teximg(rd, size, i, x); });
    }
    rd.end_list();

    // The list's own blocks are neither kept nor shown.
    dump_list(rd.out, teximg_texts, {3}, size, lh, t.texilh.tex_img_num_byte, ListExt{}, t.teximg,
              print_teximg,
              [](DumpOut &out, u32 i, const TexImg_area &x) { print_teximg_checks(out, i, x.h); });
    return parsed ? 0 : -1;
}
