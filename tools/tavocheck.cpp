// tavocheck FILE: reads a scene file with the older layout rules, checks every list and prints the
// dump with its link lines on standard output.
#include <cstdio>

#include "platform/files/usage.h"
#include "tools/older_rules.h"
#include "tools/tool_io.h"

namespace {

int usage(bool asked) {
    return cli::usage(
        "usage: tavocheck FILE\n"
        "  Reads the scene file FILE with the older layout rules, checks it and prints its dump\n"
        "  and link lines.\n",
        asked);
}

} // namespace

int main(int argc, char **argv) {
    if (cli::asks_for_version(argc, argv))
        return cli::version("tavocheck");
    if (wants_usage(argc, argv, 1, 1))
        return usage(cli::asks_for_help(argc, argv));
    buffer_stdout();

    TavoError error;
    TavoReadOptions opt;
    opt.rules = older_rules;
    opt.error = &error;
    // A rejected header is a finding of the check, reported on standard error: the run still
    // succeeds. A file that cannot be opened was not checked at all.
    if (tavoread(argv[1], opt) != 0 && error.kind == TavoErrorKind::open) {
        std::fprintf(stderr, "tavocheck: %s: %s\n", argv[1], read_failure(error).c_str());
        return 1;
    }
    return stdout_written("tavocheck") ? 0 : 1;
}
