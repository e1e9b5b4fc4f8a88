#include "tools/tool_io.h"

#include <cstdio>
#include <cstring>

bool wants_usage(int argc, char **argv, int min_args, int max_args) {
    int args = argc - 1;
    if (args < min_args || args > max_args)
        return true;
    return args > 0 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0);
}

void buffer_stdout() {
    static char outbuf[1 << 16];
    std::setvbuf(stdout, outbuf, _IOFBF, sizeof outbuf);
}

bool stdout_ok() {
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

bool stdout_written(const char *program) {
    if (stdout_ok())
        return true;
    std::fprintf(stderr, "%s: error writing standard output\n", program);
    return false;
}

const char *read_failure(const TavoError &error) {
    return error.kind == TavoErrorKind::open ? "cannot open the file" : "file header rejected";
}
