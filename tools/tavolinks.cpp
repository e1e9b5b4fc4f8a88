// tavolinks FILE: the link listing of a scene file. Reads FILE with the library's own rules and prints
// one line per link, the four tokens of the reader's link dump line (parent name, child name, parent
// label, child label) without its "@@@@ " marker, and nothing else. The editor builds its graph from it.
#include <cstdio>

#include "platform/files/usage.h"
#include "tavo/tavo.h"
#include "tools/tool_io.h"

namespace {

int usage(bool asked) {
    return cli::usage("usage: tavolinks FILE\n"
                      "  Prints one line per link of the scene file FILE: parent name, child name,\n"
                      "  parent label, child label.\n",
                      asked);
}

} // namespace

int main(int argc, char **argv) {
    if (cli::asks_for_version(argc, argv))
        return cli::version("tavolinks");
    if (wants_usage(argc, argv, 1, 1))
        return usage(cli::asks_for_help(argc, argv));
    buffer_stdout();

    TavoError error;
    TavoReadOptions opt;
    // Only the link lines are made: formatting the whole dump to throw most of it away would
    // cost more than the read.
    opt.out = nullptr;
    opt.links = stdout;
    opt.exit_on_fatal = false;
    opt.error = &error;
    int result = tavoread(argv[1], opt);
    // The links found before a fatal data error are still shown, like the dump's lines before it.
    bool written = stdout_ok();
    if (result != 0) {
        if (error.kind == TavoErrorKind::data)
            return -1;
        std::fprintf(stderr, "tavolinks: %s: %s\n", argv[1], read_failure(error).c_str());
        return 1;
    }
    if (!written) {
        std::fprintf(stderr, "tavolinks: error writing standard output\n");
        return 1;
    }
    return 0;
}
