/*
 * Argument counting, output buffering and failure texts for the scene programs, which call
 * buffer_stdout before they print, stdout_ok or stdout_written after the last line, and the
 * failure texts when a read or write returns non-zero.
 */
#include "tools/tool_io.h"

#include "platform/files/usage.h"

#include <cstdio>
#include <cstring>

bool wants_usage(int argc, char **argv, int min_args, int max_args) {
    int args = argc - 1;
    if (args < min_args || args > max_args)
        return true;
    return cli::asks_for_help(argc, argv);
}

void buffer_stdout() {
    // Static because the stream keeps using the buffer after this function returns.
    static char outbuf[1 << 16];
    std::setvbuf(stdout, outbuf, _IOFBF, sizeof outbuf);
}

bool stdout_ok() {
    // The flush reports only its own failure; ferror remembers an earlier lost write.
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

bool stdout_written(const char *program) {
    if (stdout_ok())
        return true;
    std::fprintf(stderr, "%s: error writing standard output\n", program);
    return false;
}

namespace {

std::string with_reason(const char *what, int error) {
    return error ? std::string(what) + ": " + std::strerror(error) : what;
}

} // namespace

std::string read_failure(const TavoError &error) {
    return error.kind == TavoErrorKind::open ? with_reason("cannot open the file", error.error)
                                             : "file header rejected";
}

std::string write_failure(const TavoError &error) {
    return with_reason("the scene could not be written", error.error);
}
