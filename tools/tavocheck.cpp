// tavocheck FILE: reads a scene file with the older layout rules, checks every list and prints the
// dump with its link lines on standard output.
#include <cstdio>
#include <cstring>

#include "tools/older_rules.h"

namespace {

int usage() {
    std::fputs("usage: tavocheck FILE\n"
               "  Reads the scene file FILE with the older layout rules, checks it and prints its dump\n"
               "  and link lines.\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)
        return usage();
    static char outbuf[1 << 16];
    std::setvbuf(stdout, outbuf, _IOFBF, sizeof outbuf);

    TavoError error;
    TavoReadOptions opt;
    opt.rules = older_rules;
    opt.error = &error;
    // A rejected header is a finding of the check, reported on standard error: the run still
    // succeeds. A file that cannot be opened was not checked at all.
    if (tavoread(argv[1], opt) != 0 && error.kind == TavoErrorKind::open) {
        std::fprintf(stderr, "tavocheck: %s: cannot open the file\n", argv[1]);
        return 1;
    }
    if (!stdout_ok()) {
        std::fprintf(stderr, "tavocheck: error writing standard output\n");
        return 1;
    }
    return 0;
}
