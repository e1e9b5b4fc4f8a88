// tavorewrite IN OUT: reads and checks a scene file like tavocheck, then writes the scene to OUT with
// the older layout rules.
#include <cstdio>

#include "platform/files/usage.h"
#include "tools/older_rules.h"
#include "tools/tool_io.h"

namespace {

int usage(bool asked) {
    return cli::usage(
        "usage: tavorewrite IN OUT\n"
        "  Reads the scene file IN with the older layout rules, checks it, prints its dump and\n"
        "  link lines, and writes the scene to OUT.\n",
        asked);
}

} // namespace

int main(int argc, char **argv) {
    if (cli::asks_for_version(argc, argv))
        return cli::version("tavorewrite");
    if (wants_usage(argc, argv, 2, 2))
        return usage(cli::asks_for_help(argc, argv));
    buffer_stdout();

    TavoError error;
    TavoReadOptions opt;
    opt.rules = older_rules;
    opt.error = &error;
    // Tables that were not read would be written as an empty scene: a failure passed off as a file.
    if (tavoread(argv[1], opt) != 0) {
        std::fprintf(stderr, "tavorewrite: %s: %s; %s not written\n", argv[1], read_failure(error).c_str(),
                     argv[2]);
        return 1;
    }
    if (!stdout_written("tavorewrite"))
        return 1;
    if (has_extension_blocks(tavo_tables)) {
        std::fprintf(stderr,
                     "tavorewrite: %s: has extension blocks, which the older rules cannot carry over; "
                     "%s not written\n",
                     argv[1], argv[2]);
        return 1;
    }
    if (tavowrite(argv[2], older_rules, &error) != 0) {
        std::fprintf(stderr, "tavorewrite: %s: %s\n", argv[2], write_failure(error).c_str());
        return -1;
    }
    return 0;
}
