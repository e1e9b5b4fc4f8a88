// tavoimport MODEL -o OUT.tavo [--scale S] [--up-axis y|z] [--report]: a model of any format the
// Open Asset Import Library reads, written as a scene file.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/files/usage.h"
#include "tavo/writer.h"
#include "tools/model/model_import.h"
#include "tools/model/tables_fill.h"

namespace {

const char kUsage[] = "usage: tavoimport MODEL -o OUT.tavo [--scale S] [--up-axis y|z] [--report]\n"
                      "  Reads MODEL (glTF, OBJ, FBX, COLLADA, 3DS, PLY, STL and the other formats of the\n"
                      "  Open Asset Import Library) and writes it as the scene file OUT.tavo.\n"
                      "  --scale S       multiplies every coordinate by S\n"
                      "  --up-axis y|z   the model's up axis: z turns it so that it stands on +Y\n"
                      "  --report        prints what was imported and what was dropped\n";

struct Args {
    std::string model, out;
    model::ImportOptions options;
    bool report = false;
};

bool parse(int argc, char **argv, Args &a) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool has_value = i + 1 < argc;
        if (arg == "-o" && has_value) {
            a.out = argv[++i];
        } else if (arg == "--scale" && has_value) {
            char *end = nullptr;
            a.options.scale = std::strtof(argv[++i], &end);
            if (*end != '\0' || !std::isfinite(a.options.scale) || a.options.scale == 0)
                return false;
        } else if (arg == "--up-axis" && has_value) {
            std::string axis = argv[++i];
            if (axis != "y" && axis != "z")
                return false;
            a.options.up_axis = axis[0];
        } else if (arg == "--report") {
            a.report = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return false;
        } else if (a.model.empty()) {
            a.model = arg;
        } else {
            return false;
        }
    }
    return !a.model.empty() && !a.out.empty();
}

// Some damaged models make the library's readers grow their arrays to many gigabytes before they
// find the fault (tests' invalid/OutOfMemory.off reaches 16 GB). Half the machine's memory is more
// than any real model needs; past it the allocation fails and the read ends with a message instead
// of swapping the machine. A sanitizer build cannot take an allocation failure as an exception, so
// it runs without the limit.
void limit_memory() {
#if !defined(__SANITIZE_ADDRESS__)
    long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0)
        return;
    rlim_t half = static_cast<rlim_t>(pages) * static_cast<rlim_t>(page) / 2;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > half)) {
        limit.rlim_cur = half;
        setrlimit(RLIMIT_AS, &limit);
    }
#endif
}

} // namespace

int main(int argc, char **argv) {
    if (cli::asks_for_version(argc, argv))
        return cli::version("tavoimport");
    Args a;
    if (cli::asks_for_help(argc, argv) || !parse(argc, argv, a))
        return cli::usage(kUsage, cli::asks_for_help(argc, argv));

    limit_memory();
    TavoTables tables;
    model::ImportReport report;
    try {
        model::import_model(a.model, a.options, tables, report);
    } catch (const model::ImportError &e) {
        std::fprintf(stderr, "tavoimport: %s: %s\n", a.model.c_str(), e.what());
        return 1;
    } catch (const model::TooLarge &e) {
        std::fprintf(stderr, "tavoimport: %s: %s\n", a.model.c_str(), e.what());
        return 1;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "tavoimport: %s: the model needs more memory than this machine has\n",
                     a.model.c_str());
        return 1;
    }
    for (const std::string &w : report.warnings)
        std::fprintf(stderr, "tavoimport: warning: %s\n", w.c_str());
    TavoWriteOptions wopt;
    wopt.err = nullptr;
    TavoError error;
    wopt.error = &error;
    if (tavowrite_tables(tables, a.out.c_str(), wopt) != 0) {
        std::fprintf(stderr, "tavoimport: %s: cannot write the scene file: %s\n", a.out.c_str(),
                     error.message.c_str());
        return 1;
    }
    if (a.report)
        std::fputs(model::report_text(report).c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
