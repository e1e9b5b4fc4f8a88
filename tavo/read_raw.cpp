// The lists carried as uninterpreted bytes, and the texture image list, which is carried as bytes and
// also parsed.
#include "tavo/tavo.h"

int read_vtx_list(TavoReader &rd) {
    rd.read_raw(rd.t.fh.vtx_list_num, rd.t.bufvtx, "VtxList");
    return 0;
}

int read_tri_list(TavoReader &rd) {
    rd.read_raw(rd.t.fh.tri_list_num, rd.t.buftri, "TriList");
    return 0;
}

int read_color_list(TavoReader &rd) {
    rd.read_raw(rd.t.fh.color_list_num, rd.t.bufcolor, "ColorList");
    return 0;
}

int read_vector_list(TavoReader &rd) {
    rd.read_raw(rd.t.fh.vector_list_num, rd.t.bufvector, "VectorList");
    return 0;
}

int read_st_list(TavoReader &rd) {
    rd.read_raw(rd.t.fh.st_list_num, rd.t.bufst, "StList");
    return 0;
}

int read_coll_list(TavoReader &rd) {
    rd.read_raw(rd.t.fh.coll_list_num, rd.t.bufcoll, "CollList");
    return 0;
}

int read_switch_list(TavoReader &rd) {
    rd.read_raw(rd.t.fh.switch_list_num, rd.t.bufswitch, "SwitchList");
    return 0;
}

// The list is read once into bufteximg; the check then parses those same bytes (in place of reading
// the file a second time), so the file position ends at the animation list.
int read_teximg_list(TavoReader &rd) {
    u32 size = rd.t.fh.tex_img_list_num;
    if (size == 0)
        return 0;
    rd.read_raw(size, rd.t.bufteximg, "TexImgList");
    if (rd.rules.older) // kept as bytes only: not parsed, shown or checked
        return 0;
    rd.replay_next(rd.t.bufteximg);
    int result = check_teximg_list(rd, size);
    rd.replay_next({});
    return result;
}
