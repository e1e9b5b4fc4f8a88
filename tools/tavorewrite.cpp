// tavorewrite IN OUT: reads and checks a scene file like tavocheck, then writes the scene to OUT with
// the older layout rules.
#include <cstdio>
#include <cstring>

#include "tools/older_rules.h"

namespace {

int usage() {
    std::fputs("usage: tavorewrite IN OUT\n"
               "  Reads the scene file IN with the older layout rules, checks it, prints its dump and\n"
               "  link lines, and writes the scene to OUT.\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)
        return usage();
    static char outbuf[1 << 16];
    std::setvbuf(stdout, outbuf, _IOFBF, sizeof outbuf);

    TavoError error;
    TavoReadOptions opt;
    opt.rules = older_rules;
    opt.error = &error;
    // Tables that were not read would be written as an empty scene: a failure passed off as a file.
    if (tavoread(argv[1], opt) != 0) {
        std::fprintf(stderr, "tavorewrite: %s: %s; %s not written\n", argv[1],
                     error.kind == TavoErrorKind::open ? "cannot open the file" : "file header rejected",
                     argv[2]);
        return 1;
    }
    if (!stdout_ok()) {
        std::fprintf(stderr, "tavorewrite: error writing standard output\n");
        return 1;
    }
    if (has_extension_blocks(tavo_tables)) {
        std::fprintf(stderr,
                     "tavorewrite: %s: has extension blocks, which the older rules cannot carry over; "
                     "%s not written\n",
                     argv[1], argv[2]);
        return 1;
    }
    if (tavowrite(argv[2], older_rules) != 0) {
        std::fprintf(stderr, "tavorewrite: %s: the scene could not be written\n", argv[2]);
        return -1;
    }
    return 0;
}
