// Writing the converter options file through the kit's output file.
#include "tavo/options.h"
#include "tavo/options_internal.h"

#include "platform/files/output_file.h"

#include <cstdio>
#include <cstring>

namespace {

// Saves ngops in the text layout of the options file. write_convert_options_to opens a
// files::OutputFile, prints the values, has write_options fill its stream and hands the result to
// commit, whose status decides between success and a message on standard error.
bool write_options(std::FILE *fp) {
    const TavobakeOpts &o = ngops;
    std::fprintf(fp, "%s\n%s\n", o.dirname, o.outputfile);
    std::fprintf(fp, "-header %s\n-label %s\n-scale %s\n-tavoinfo %s\n", o.headerfile, o.label, o.scale,
                 o.tavoinfo);
    // A flag field holds the option's own text or nothing, so an unset flag comes out as an empty
    // line.
    std::fprintf(fp, "%s\n-vtxshare %s\n-vtxcache %s\n%s\n", o.nocomdef, o.number_vertex, o.cache_size,
                 o.strictflat);
    std::fprintf(fp, "-regmask %s\n%s\n-outobj %s\n%s\n", o.regmask, o.noalignpad, o.outputobj, o.nogeomclr);
    std::fprintf(fp, "-outmask %s\n-preview %s\n%s\n", o.outmask, o.preview, o.strictcidx);
    std::fprintf(fp, "-vtxseg %s\n-imgseg %s\n-clutseg %s\n", o.vtxseg, o.imgseg, o.clutseg);
    // fflush reports trouble with text still buffered; ferror also catches a failure from an
    // earlier fprintf.
    return std::fflush(fp) == 0 && !std::ferror(fp);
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
    // The values are printed only once the file can be written: a failed save prints nothing.
    files::OutputFile out(path);
    if (!out.open()) {
        report_write_failure(out.target(), out.error());
        return false;
    }
    const TavobakeOpts &o = ngops;
    print_opt_values({o.dirname, o.outputfile, o.headerfile, o.label, o.scale, o.tavoinfo, o.nocomdef,
                      o.number_vertex, o.cache_size, o.strictflat, o.regmask, o.noalignpad, o.outputobj,
                      o.nogeomclr, o.outmask, o.preview});
    // write_options runs before commit, being its argument, so the text is flushed and its errors
    // are known when commit is called.
    if (out.commit(write_options(out.stream())) == files::OutputStatus::ok)
        return true;
    report_write_failure(out.target(), out.error());
    return false;
}
