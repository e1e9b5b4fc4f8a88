// The camera list.
#include "tavo/list_pattern.h"

namespace {

// Reads and checks the camera list. read_cam_list passes the header's cam_list_num as the size;
// check_cam_list ties the texts, the two tags and the tables in rd.t together and leaves the rest
// to check_plain_list, which gets print_cam as its printer for a camera. The texts are matched to
// their uses by position, so their order must stay that of the members of ListTexts.
const ListTexts cam_texts = {
    "CamList",
    "---- CamList ----\n",
    "%8d\n",
    "size    = %8d\n",
    "cam_num = %8d\n",
    "k ext = %8d\n",
    "u ext = %8d\n",
    "%8d %8d bytes\n",
    " @ cam(%d)\n",
    "###### Warning!! ######:cam_list_size; %d != %d\n",
    "###### Warning!! ######:(CamList)Some of size/byte data is incorrect. ",
    "###### Warning!! ######:cam_size; %d != %d\n",
    "###### Warning!! ######:this_cam_index; %d != %d\n",
};

// The casts fit the arguments to their formats: int for %d, double for %g. An unsigned field with
// all bits set therefore shows as -1.
void print_cam(DumpOut &out, const Cam_area0 &h) {
    out.hex10(h.cam_tag);
    out.put('\n');
    out.printf("index = %8d\n", int(h.this_cam_index));
    out.printf("size  = %8d\n", int(h.cam_size));
    out.printf("name  = %8d\n", int(h.cam_name_index));
    out.printf("type  = %0#10x\n", h.cam_type);
    out.printf("cam near clip   = %g\n", double(h.cam_near_clip));
    out.printf("cam far clip    = %g\n", double(h.cam_far_clip));
    out.printf("cam right clip  = %g\n", double(h.cam_right_clip));
    out.printf("cam left clip   = %g\n", double(h.cam_left_clip));
    out.printf("cam top clip    = %g\n", double(h.cam_top_clip));
    out.printf("cam bottom clip = %g\n", double(h.cam_bottom_clip));
    out.printf("cam fovy   = %g\n", double(h.cam_fovy));
    out.printf("cam aspect = %g\n", double(h.cam_aspect));
    out.printf("cam scale  = %g\n", double(h.cam_scale));
    out.printf("cam lookat obj = %8d\n", int(h.cam_lookat_obj));
    out.printf("cam eye obj    = %8d\n", int(h.cam_eye_obj));
    out.printf("cam up obj     = %8d\n", int(h.cam_up_obj));
    out.printf("k ext = %8d\n", int(h.korvane_extension_block_size));
    out.printf("u ext = %8d\n", int(h.user_extension_block_size));
}

} // namespace

int check_cam_list(TavoReader &rd, u32 size) {
    // Built on the first call and kept for later ones.
    static const PlainList pl = {cam_texts, CAM_LIST_TAG, CAM_TAG,
                                 "###### Warning!! ######:(Cam %d)Some of number/size is incorrect. "};
    TavoTables &t = rd.t;
    return check_plain_list(rd, size, pl, t.camlh.h0, t.camlh.cam_num_byte, t.cam, t.caml, print_cam);
}

int read_cam_list(TavoReader &rd) {
    return check_cam_list(rd, rd.t.fh.cam_list_num);
}
