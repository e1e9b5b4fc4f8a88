// Writing the converter options file, through a temporary file renamed into place.
#include "tavo/options.h"
#include "tavo/options_internal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool write_options(std::FILE *fp) {
    const TavobakeOpts &o = ngops;
    std::fprintf(fp, "%s\n%s\n", o.dirname, o.outputfile);
    std::fprintf(fp, "-header %s\n-label %s\n-scale %s\n-tavoinfo %s\n", o.headerfile, o.label, o.scale,
                 o.tavoinfo);
    std::fprintf(fp, "%s\n-vtxshare %s\n-vtxcache %s\n%s\n", o.nocomdef, o.number_vertex, o.cache_size,
                 o.strictflat);
    std::fprintf(fp, "-regmask %s\n%s\n-outobj %s\n%s\n", o.regmask, o.noalignpad, o.outputobj, o.nogeomclr);
    std::fprintf(fp, "-outmask %s\n-preview %s\n%s\n", o.outmask, o.preview, o.strictcidx);
    std::fprintf(fp, "-vtxseg %s\n-imgseg %s\n-clutseg %s\n", o.vtxseg, o.imgseg, o.clutseg);
    return std::fflush(fp) == 0 && !std::ferror(fp);
}

// Writes go to the file a symbolic link points at, so a linked options file stays linked.
std::string write_target(const std::string &path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    return path;
}

// The new file keeps the old one's permissions; a first file gets the usual ones.
void set_new_file_mode(int fd, const std::string &target) {
    struct stat st;
    if (stat(target.c_str(), &st) == 0) {
        fchmod(fd, st.st_mode & 07777);
        return;
    }
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
}

void report_write_failure(const std::string &path, int err) {
    std::fprintf(stderr, "Can't write convert options. %s: %s\n", path.c_str(), std::strerror(err));
}

} // namespace

bool write_convert_options() {
    return write_convert_options_to(getcnvoptpath());
}

bool write_convert_options_to(const std::string &path) {
    if (path.empty()) {
        std::fputs("Can't write convert options: no home directory to write them to.\n", stderr);
        return false;
    }
    std::string target = write_target(path);
    std::string temp = target + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        report_write_failure(target, errno);
        return false;
    }
    set_new_file_mode(fd, target);
    std::FILE *fp = fdopen(fd, "w");
    if (fp == nullptr) {
        report_write_failure(target, errno);
        close(fd);
        unlink(temp.c_str());
        return false;
    }

    const TavobakeOpts &o = ngops;
    print_opt_values({o.dirname, o.outputfile, o.headerfile, o.label, o.scale, o.tavoinfo, o.nocomdef,
                      o.number_vertex, o.cache_size, o.strictflat, o.regmask, o.noalignpad, o.outputobj,
                      o.nogeomclr, o.outmask, o.preview});

    bool ok = write_options(fp) && fsync(fileno(fp)) == 0;
    int err = errno;
    if (std::fclose(fp) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        report_write_failure(target, err);
        unlink(temp.c_str());
    }
    return ok;
}
