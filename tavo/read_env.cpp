// The environment list.
#include "tavo/list_pattern.h"

namespace {

// Reads and checks the environment list. read_env_list starts from the header's env_list_num, and
// check_env_list joins the texts, tags, tables and print_env into one call of check_plain_list,
// whose result both return. The initialisers go by position, so a text moved within env_texts
// would end up in another member.
const ListTexts env_texts = {
    "EnvList",
    "---- EnvList ----\n",
    "%8d\n",
    "size    = %8d\n",
    "env_num = %8d\n",
    "k ext = %8d\n",
    "u ext = %8d\n",
    "%8d %8d bytes\n",
    " @ env(%d)\n",
    "###### Warning!! ######:env_list_size; %d != %d\n",
    "###### Warning!! ######:(EnvList)Some of size/byte data is incorrect. ",
    "###### Warning!! ######:env_size; %d != %d\n",
    "###### Warning!! ######:this_env_index; %d != %d\n",
};

void print_env(DumpOut &out, const Env_area0 &h) {
    out.hex10(h.env_tag);
    out.put('\n');
    out.printf("index = %8d\n", int(h.this_env_index));
    out.printf("size  = %8d\n", int(h.env_size));
    out.printf("name  = %8d\n", int(h.env_name_index));
    // %0#10x pads to ten characters with the 0x counted in: 0xff prints as 0x000000ff, while zero
    // gets no prefix and prints as ten zeros.
    out.printf("fog   = %0#10x\n", h.fog);
    out.printf("fog color = %0#10x\n", h.fog_color);
    out.printf("fog near  = %8d\n", int(h.fog_near));
    out.printf("fog far   = %8d\n", int(h.fog_far));
    out.printf("fill color = %0#10x\n", h.fill_color);
    out.printf("fill depth = %0#10x\n", h.fill_depth);
    out.printf("bg sprite img = %8d\n", int(h.bg_sprite_img));
    out.printf("bg sprite depth = %8d\n", int(h.bg_sprite_depth));
    out.printf("k ext = %8d\n", int(h.korvane_extension_block_size));
    out.printf("u ext = %8d\n", int(h.user_extension_block_size));
}

} // namespace

int check_env_list(TavoReader &rd, u32 size) {
    // Static, so the initialiser runs on the first call only.
    static const PlainList pl = {env_texts, ENV_LIST_TAG, ENV_TAG,
                                 "###### Warning!! ######:(Env %d)Some of number/size is incorrect. "};
    TavoTables &t = rd.t;
    return check_plain_list(rd, size, pl, t.elh.h0, t.elh.env_num_byte, t.env, t.envl, print_env);
}

int read_env_list(TavoReader &rd) {
    return check_env_list(rd, rd.t.fh.env_list_num);
}
