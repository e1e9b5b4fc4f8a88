// The usage convention every program of the kit keeps: asked for with -h or --help, the usage goes
// to standard output and the program succeeds; after a wrong command line it goes to standard
// error with status 2, so a script can tell a mistake from a request.
#pragma once

#include <cstdio>
#include <cstring>

namespace cli {

// True when the first argument asks for the usage text. Checked before anything else, so that
// no program ever takes "--help" for a file name.
inline bool asks_for_help(int argc, char **argv) {
    return argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0);
}

// Prints the usage where it belongs and returns the program's exit status.
inline int usage(const char *text, bool asked) {
    std::fputs(text, asked ? stdout : stderr);
    return asked ? 0 : 2;
}

} // namespace cli
