// tavowrite: the twenty list writers in file order, into a file that replaces the target only when it
// was written completely.
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    for (Step step : write_steps) {
        step(w);
        if (w.failed)
            return false;
    }
    return true;
}

constexpr const char *open_error = "Output File Open Error\n";
constexpr const char *write_error = "Output File Write Error\n";

int fail(const TavoWriteOptions &opt, TavoErrorKind kind, const char *message) {
    if (opt.err)
        std::fputs(message, opt.err);
    if (opt.error) {
        opt.error->kind = kind;
        opt.error->message = message;
    }
    return -1;
}

// The file that is really replaced: through a symbolic link to its target, so the link stays a link.
std::string resolve_target(const char *filename) {
    struct stat st;
    if (lstat(filename, &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char *real = realpath(filename, nullptr)) {
            std::string target = real;
            std::free(real);
            return target;
        }
    }
    return filename;
}

std::string folder_of(const std::string &path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t creation_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Flushes, syncs and closes; false when any of them failed (the data may not be on disk).
bool finish(std::FILE *fp, bool written) {
    bool ok = written && std::fflush(fp) == 0 && fsync(fileno(fp)) == 0;
    return std::fclose(fp) == 0 && ok;
}

// A device or a pipe cannot be replaced by renaming; it is written in place.
int write_in_place(const TavoTables &t, const std::string &target, const TavoWriteOptions &opt) {
    std::FILE *fp = std::fopen(target.c_str(), "wb");
    if (!fp)
        return fail(opt, TavoErrorKind::open, open_error);
    bool written = write_lists(t, fp, opt.rules);
    bool ok = written && std::fflush(fp) == 0;
    if (std::fclose(fp) != 0 || !ok)
        return fail(opt, TavoErrorKind::write, write_error);
    return 0;
}

} // namespace

int tavowrite_tables(const TavoTables &t, const char *filename, const TavoWriteOptions &opt) {
    if (opt.error)
        *opt.error = TavoError{};
    const std::string target = resolve_target(filename);
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return write_in_place(t, target, opt);

    std::string temp = folder_of(target) + "/.tavowrite-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return fail(opt, TavoErrorKind::open, open_error);
    // The new file keeps the old one's permissions and owner; a new file gets the usual ones.
    fchmod(fd, exists ? (old.st_mode & 07777) : creation_mode());
    if (exists && fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Only the owner's own files or a privileged process can keep the owner; not an error.
    }
    std::FILE *fp = fdopen(fd, "wb");
    if (!fp) {
        close(fd);
        unlink(temp.c_str());
        return fail(opt, TavoErrorKind::open, open_error);
    }
    std::setvbuf(fp, nullptr, _IOFBF, 1 << 20);
    bool written = write_lists(t, fp, opt.rules);
    if (!finish(fp, written) || std::rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return fail(opt, TavoErrorKind::write, write_error);
    }
    return 0;
}

int tavowrite(const char *filename, const TavoRules &rules) {
    TavoWriteOptions opt;
    opt.rules = rules;
    return tavowrite_tables(tavo_tables, filename, opt);
}

void tavowrite_memory(const TavoTables &t, std::vector<std::uint8_t> &out, const TavoRules &rules) {
    char *data = nullptr;
    std::size_t size = 0;
    std::FILE *fp = open_memstream(&data, &size);
    if (!fp)
        throw std::bad_alloc();
    write_lists(t, fp, rules);
    std::fclose(fp);
    out.insert(out.end(), data, data + size);
    std::free(data);
}
