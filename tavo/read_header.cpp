// The file header: its checks reject a file before anything else is read.
#include <sys/types.h>

#include <cstdio>

#include "tavo/bytes.h"
#include "tavo/list_pattern.h"

namespace {

// The real length of the input, leaving the position at `back`.
std::uint64_t file_length(std::FILE *fp, long back) {
    if (fseeko(fp, 0, SEEK_END) != 0)
        return 0;
    off_t len = ftello(fp);
    fseeko(fp, back, SEEK_SET);
    return len < 0 ? 0 : std::uint64_t(len);
}

// The file header's checks in their order; the first failure prints its message and rejects.
bool header_accepted(TavoReader &rd, const File_header &h) {
    u32 low = h.version & 0xffff;
    if (low != 0x0098 && low != 0x0100) {
        rd.error("%8x\n", h.version);
        rd.error("Unknown version number.\n");
        return false;
    }
    if (rd.file_length != h.file_size) {
        rd.error("file size %d %d\n", int(rd.file_length), int(h.file_size));
        rd.error(rd.file_length < h.file_size ? "Data file size is incorrect - missing data.\n"
                                              : "Data file size is incorrect - extra data.\n");
        return false;
    }
    // Sums in 64 bits: a 32-bit sum could wrap around to the expected value and let huge list sizes
    // through.
    if (100 + std::uint64_t(h.korvane_extension_block_size) + h.user_extension_block_size !=
        h.file_header_num) {
        rd.error("Incorrect file header size.\n");
        return false;
    }
    const u32 lists[] = {h.scene_list_num,  h.env_list_num,    h.cam_list_num,     h.light_list_num,
                         h.obj_list_num,    h.shape_list_num,  h.vtx_list_num,     h.color_list_num,
                         h.vector_list_num, h.st_list_num,     h.tri_list_num,     h.part_list_num,
                         h.mat_list_num,    h.tex_list_num,    h.tex_img_list_num, h.anim_list_num,
                         h.coll_list_num,   h.switch_list_num, h.name_list_num};
    std::uint64_t sum = h.file_header_num;
    for (u32 n : lists)
        sum += n;
    // The older rules count the header's block lengths a second time.
    if (rd.rules.older)
        sum += std::uint64_t(h.korvane_extension_block_size) + h.user_extension_block_size;
    if (sum != h.file_size) {
        rd.error("file size=%d,sum of list=%lld\n", int(h.file_size), static_cast<long long>(sum));
        rd.error("Some of list_num data is incorrect.\n");
        return false;
    }
    if (h.header_tag != FILE_HEADER_TAG) {
        rd.error("tag error.\n");
        return false;
    }
    return true;
}

void print_file_header(DumpOut &out, const File_header &h, const File_header_ext &ext, bool older) {
    out.put("====== File Header ======\n");
    out.printf("TAVO version ID = %0#10x\n", h.version);
    out.printf("fils size is %8d bytes\n", int(h.file_size));
    out.printf("file header tag = %0#10x\n", h.header_tag);
    out.printf("file header is %8d bytes\n", int(h.file_header_num));
    const struct {
        const char *fmt;
        u32 value;
    } lines[] = {
        {"SceneList  %8d\n", h.scene_list_num},   {"EnvList    %8d\n", h.env_list_num},
        {"CamList    %8d\n", h.cam_list_num},     {"LightList  %8d\n", h.light_list_num},
        {"ObjList    %8d\n", h.obj_list_num},     {"ShapeList  %8d\n", h.shape_list_num},
        {"VtxList    %8d\n", h.vtx_list_num},     {"ColorList  %8d\n", h.color_list_num},
        {"VectorList %8d\n", h.vector_list_num},  {"StList     %8d\n", h.st_list_num},
        {"TriList    %8d\n", h.tri_list_num},     {"PartList   %8d\n", h.part_list_num},
        {"MatList    %8d\n", h.mat_list_num},     {"TexList    %8d\n", h.tex_list_num},
        {"TexImgList %8d\n", h.tex_img_list_num}, {"AnimList   %8d\n", h.anim_list_num},
        {"CollList   %8d\n", h.coll_list_num},    {"SwitchList %8d\n", h.switch_list_num},
        {"NameList   %8d\n", h.name_list_num},
    };
    for (const auto &line : lines)
        out.printf(line.fmt, int(line.value));
    if (older) { // the lengths alone: the older rules neither read nor show the blocks
        out.printf("%8d\n", int(h.korvane_extension_block_size));
        out.printf("%8d\n", int(h.user_extension_block_size));
        return;
    }
    out.printf("k_ext of file header %8d\n", int(h.korvane_extension_block_size));
    out.printf("u_ext of file header %8d\n", int(h.user_extension_block_size));
    print_blocks(out, ext.k_ext, ext.u_ext);
}

} // namespace

int check_file_header(TavoReader &rd) {
    File_header &h = rd.t.fh;
    std::uint8_t raw[sizeof(File_header)] = {};
    std::size_t got = std::fread(raw, 1, sizeof raw, rd.fp);
    load_record(h, raw); // a file shorter than the header is rejected below with zeros in the rest
    rd.file_length = file_length(rd.fp, long(got));
    if (!header_accepted(rd, h))
        return -1;
    // The older rules read the scene list directly after the 100-byte header.
    if (rd.rules.older) {
        print_file_header(rd.out, h, rd.t.fhe, true);
        return 0;
    }
    // The checks above tie both block lengths to the real file length, so these reads stay inside it.
    ExtBlock &k_ext = rd.t.fhe.k_ext;
    ExtBlock &u_ext = rd.t.fhe.u_ext;
    k_ext.resize(h.korvane_extension_block_size);
    rd.read_file_bytes(k_ext.data(), k_ext.size());
    u_ext.resize(h.user_extension_block_size);
    rd.read_file_bytes(u_ext.data(), u_ext.size());
    print_file_header(rd.out, h, rd.t.fhe, false);
    return 0;
}

int read_file_header(TavoReader &rd) {
    return check_file_header(rd);
}
