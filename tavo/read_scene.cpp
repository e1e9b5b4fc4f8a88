// The scene list: one scene header, its four link arrays and its blocks.
#include <cstdint>

#include "tavo/list_pattern.h"

namespace {

// The scene's sizes must add up; the words after the 44-byte header must also fit in the list (a
// header size below 44 could otherwise carry the link arrays past its end).
bool scene_sizes_agree(u32 size, const Scene_header &s) {
    std::uint64_t links = std::uint64_t(s.scene_obj_link_num) + s.scene_env_link_num + s.scene_cam_link_num +
                          s.scene_light_link_num;
    std::uint64_t blocks = std::uint64_t(s.korvane_extension_block_size) + s.user_extension_block_size;
    if (size != 4 * links + s.scene_header_size + blocks || size != s.scene_size)
        return false;
    return sizeof(Scene_header) + 4 * links + blocks <= size;
}

void print_scene(TavoReader &rd) {
    DumpOut &out = rd.out;
    const TavoTables &t = rd.t;
    const Scene_header &s = t.sh;
    out.put("---- SceneList ----\n");
    out.hex10(s.scene_header_tag);
    out.put('\n');
    out.printf("%8d\n", int(s.scene_header_size));
    out.printf("%8d\n", int(s.scene_size));
    out.printf("CFG  %0#10x\n", s.scene_cfg);
    out.printf("name %8d\n", int(s.scene_name_index));
    out.printf("obj  %8d\n", int(s.scene_obj_link_num));
    out.printf("env  %8d\n", int(s.scene_env_link_num));
    out.printf("cam  %8d\n", int(s.scene_cam_link_num));
    out.printf("light%8d\n", int(s.scene_light_link_num));
    out.printf("%8d\n", int(s.korvane_extension_block_size));
    out.printf("%8d\n", int(s.user_extension_block_size));
    for (u32 v : t.scene_obj_link_index)
        out.printf("obj link = %d\n", int(v));
    for (u32 v : t.scene_env_link_index)
        out.printf("env link = %d\n", int(v));
    for (u32 v : t.scene_cam_link_index)
        out.printf("cam link = %d\n", int(v));
    for (u32 v : t.scene_light_link_index)
        out.printf("light link = %d\n", int(v));
    print_blocks(out, t.scenel.k_ext, t.scenel.u_ext);
}

// The scene node is "scene_0" in its object and environment lines but "scene" in the label of its
// camera and light lines.
void print_scene_links(TavoReader &rd) {
    DumpOut &out = rd.out;
    for (u32 v : rd.t.scene_obj_link_index)
        print_link(out, "scene", 0, "obj", v);
    for (u32 v : rd.t.scene_env_link_index)
        print_link(out, "scene", 0, "env", v);
    for (u32 v : rd.t.scene_cam_link_index)
        print_link(out, "scene", 0, "cam", v, "scene");
    for (u32 v : rd.t.scene_light_link_index)
        print_link(out, "scene", 0, "light", v, "scene");
}

} // namespace

int check_scene_list(TavoReader &rd, u32 size) {
    rd.begin_list(size, "SceneList");
    if (size < sizeof(Scene_header)) {
        rd.error("size error. (scene list)\n");
        rd.end_list(rd.t.scenel.unread, false);
        return -1;
    }
    Scene_header &s = rd.t.sh;
    rd.record(s);
    checktag(rd, s.scene_header_tag, SCENE_HEADER_TAG);
    if (!scene_sizes_agree(size, s)) {
        rd.error("size error. (scene list)\n");
        rd.end_list(rd.t.scenel.unread, false);
        return -1;
    }
    rd.t.scene_obj_link_index = rd.words(s.scene_obj_link_num);
    rd.t.scene_env_link_index = rd.words(s.scene_env_link_num);
    rd.t.scene_cam_link_index = rd.words(s.scene_cam_link_num);
    rd.t.scene_light_link_index = rd.words(s.scene_light_link_num);
    read_blocks(rd, s.korvane_extension_block_size, s.user_extension_block_size, rd.t.scenel.k_ext,
                rd.t.scenel.u_ext);
    rd.end_list(rd.t.scenel.unread, true);
    print_scene(rd);
    return 0;
}

int read_scene_list(TavoReader &rd) {
    int result = check_scene_list(rd, rd.t.fh.scene_list_num);
    print_scene_links(rd);
    return result;
}
