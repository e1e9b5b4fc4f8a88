// tavowrite: the twenty list writers in file order, into an output that replaces the target only when
// it was written completely.
#include <cstdlib>
#include <new>

#include "platform/files/output_file.h"
#include "tavo/writer.h"

namespace {

using Step = void (*)(TavoWriter &);

// The file order of the lists (the triangle list before the colour list).
constexpr Step write_steps[] = {
    write_file_header, write_scene_list, write_env_list,  write_cam_list,    write_light_list,
    write_obj_list,    write_shape_list, write_vtx_list,  write_tri_list,    write_color_list,
    write_vector_list, write_st_list,    write_part_list, write_mat_list,    write_tex_list,
    write_teximg_list, write_anim_list,  write_coll_list, write_switch_list, write_name_list,
};

// Writes every list; false when a write failed.
bool write_lists(const TavoTables &t, std::FILE *fp, const TavoRules &rules) {
    TavoWriter w;
    w.fp = fp;
    w.t = &t;
    w.rules = rules;
    // The order of write_steps is the file layout. w.failed stays set once a write fails, so the
    // check after each step ends the work at the first list that could not be written.
    for (Step step : write_steps) {
        step(w);
        if (w.failed)
            return false;
    }
    return true;
}

constexpr const char *open_error = "Output File Open Error\n";
constexpr const char *write_error = "Output File Write Error\n";

// The result is -1 in every case, so callers can return this call directly. The message goes to
// opt.err and opt.error independently; either may be null.
int fail(const TavoWriteOptions &opt, TavoErrorKind kind, const char *message, int error) {
    if (opt.err)
        std::fputs(message, opt.err);
    if (opt.error) {
        opt.error->kind = kind;
        opt.error->message = message;
        opt.error->error = error;
    }
    return -1;
}

} // namespace

int tavowrite_tables(const TavoTables &t, const char *filename, const TavoWriteOptions &opt) {
    // Cleared first, so that a successful write leaves kind none even when the caller reuses a
    // TavoError from an earlier failure.
    if (opt.error)
        *opt.error = TavoError{};
    int error = 0;
    // The callback's bool is how a failed list write reaches write_output. A target that could not
    // be opened and one reported as existing both end as an open error; write_error leaves the
    // switch for the last return.
    switch (files::write_output(
        filename, [&](std::FILE *fp) { return write_lists(t, fp, opt.rules); }, error)) {
    case files::OutputStatus::ok:
        return 0;
    case files::OutputStatus::open_error:
    case files::OutputStatus::exists:
        return fail(opt, TavoErrorKind::open, open_error, error);
    case files::OutputStatus::write_error:
        break;
    }
    return fail(opt, TavoErrorKind::write, write_error, error);
}

int tavowrite(const char *filename, const TavoRules &rules, TavoError *error) {
    // opt.err keeps its default, so a failure is also printed on stderr even when error is given.
    TavoWriteOptions opt;
    opt.rules = rules;
    opt.error = error;
    return tavowrite_tables(tavo_tables, filename, opt);
}

void tavowrite_memory(const TavoTables &t, std::vector<std::uint8_t> &out, const TavoRules &rules) {
    char *data = nullptr;
    std::size_t size = 0;
    std::FILE *fp = open_memstream(&data, &size);
    if (!fp)
        throw std::bad_alloc();
    write_lists(t, fp, rules);
    // open_memstream sets data and size reliably only after a flush or close, so the stream must
    // be closed before the bytes are copied. The buffer then belongs to this function and is
    // released with free.
    std::fclose(fp);
    out.insert(out.end(), data, data + size);
    std::free(data);
}
