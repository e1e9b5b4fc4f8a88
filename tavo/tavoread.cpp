// The read driver: the twenty steps in file order, with fatal data errors turned into either the end
// of the process or a result for the caller.
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "tavo/tavo.h"

namespace {

using Step = int (*)(TavoReader &);

// File order; each step consumes exactly its list's bytes.
constexpr Step list_steps[] = {
    read_scene_list, read_env_list,  read_cam_list,    read_light_list, read_obj_list,
    read_shape_list, read_vtx_list,  read_tri_list,    read_color_list, read_vector_list,
    read_st_list,    read_part_list, read_mat_list,    read_tex_list,   read_teximg_list,
    read_anim_list,  read_coll_list, read_switch_list, read_name_list,
};

// Does nothing when the caller gave no TavoError. The message comes by value, so passing
// rd.messages copies it and the reader keeps its own text.
void set_error(const TavoReadOptions &opt, TavoErrorKind kind, std::string message, int error = 0) {
    if (!opt.error)
        return;
    opt.error->kind = kind;
    opt.error->message = std::move(message);
    opt.error->error = error;
}

} // namespace

int tavoread_tables(TavoTables &t, const char *filename, const TavoReadOptions &opt) {
    set_error(opt, TavoErrorKind::none, {});
    std::FILE *fp = std::fopen(filename, "rb");
    if (!fp) {
        // Saved before the message is printed, because fputs may itself change errno.
        const int reason = errno;
        if (opt.err)
            std::fputs("Input File Open Error\n", opt.err);
        set_error(opt, TavoErrorKind::open, "Input File Open Error\n", reason);
        return -1;
    }
    DumpOut out(opt.out, opt.links);
    TavoReader rd(t, opt, fp, out);
    int result = 0;
    try {
        if (read_file_header(rd) == -1) {
            result = -1;
            set_error(opt, TavoErrorKind::header, rd.messages);
        } else {
            // The steps' return values are not looked at: a fatal data error leaves this loop as a
            // TavoFatal thrown from inside a step, and the remaining steps are then not run.
            for (Step step : list_steps)
                step(rd);
            set_error(opt, TavoErrorKind::none, rd.messages);
        }
    } catch (const TavoFatal &) {
        // std::exit does not destroy local objects such as out and rd, so the file is closed and
        // the dump flushed by hand before the process can end here.
        std::fclose(fp);
        out.flush();
        if (opt.exit_on_fatal) {
            if (opt.out)
                std::fflush(opt.out);
            std::exit(-1);
        }
        set_error(opt, TavoErrorKind::data, rd.messages);
        return -1;
    }
    std::fclose(fp);
    out.flush();
    if (opt.out)
        std::fflush(opt.out);
    return result;
}

int tavoread(const char *filename, const TavoReadOptions &opt) {
    // The read fills a local table set that is swapped in only on 0, so a failed read cannot leave
    // tavo_tables half filled. After the swap fresh holds the previous scene and frees it on
    // return.
    TavoTables fresh;
    int result = tavoread_tables(fresh, filename, opt);
    if (result == 0)
        std::swap(tavo_tables, fresh);
    return result;
}
