// tavodump FILE [OUT]: reads a scene file with the library's own rules, prints its dump and link dump
// lines on standard output and, with OUT, writes the scene back to OUT.
#include <cstdio>

#include "platform/files/usage.h"
#include "tavo/tavo.h"
#include "tools/tool_io.h"

namespace {

int usage(bool asked) {
    return cli::usage("usage: tavodump FILE [OUT]\n"
                      "  Reads the scene file FILE, checks it and prints its dump and link lines.\n"
                      "  With OUT, writes the scene read back out to OUT.\n",
                      asked);
}

} // namespace

int main(int argc, char **argv) {
    if (cli::asks_for_version(argc, argv))
        return cli::version("tavodump");
    if (wants_usage(argc, argv, 1, 2))
        return usage(cli::asks_for_help(argc, argv));
    buffer_stdout();

    TavoError error;
    TavoReadOptions opt;
    opt.error = &error;
    // The read reports a fatal data error back (after the library's own message) so that the
    // program can name the file before it ends with the library's status.
    opt.exit_on_fatal = false;
    if (tavoread(argv[1], opt) != 0) {
        std::fflush(stdout);
        if (error.kind == TavoErrorKind::data) {
            std::fprintf(stderr, "tavodump: %s: data error, reading stopped\n", argv[1]);
            return -1;
        }
        std::fprintf(stderr, "tavodump: %s: %s\n", argv[1], read_failure(error).c_str());
        return 1;
    }
    // Standard output is the program's product: a lost write must not end in success.
    if (!stdout_written("tavodump"))
        return 1;
    // A failed write ends like the library's other fatal errors; the old OUT is left as it was.
    if (argc == 3 && tavowrite(argv[2], TAVO_OWN_RULES, &error) != 0) {
        std::fprintf(stderr, "tavodump: %s: %s\n", argv[2], write_failure(error).c_str());
        return -1;
    }
    return 0;
}
