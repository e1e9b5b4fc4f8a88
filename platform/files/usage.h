// The usage convention every program of the kit keeps: asked for with -h or --help, the usage goes
// to standard output and the program succeeds; after a wrong command line it goes to standard
// error with status 2, so a script can tell a mistake from a request. --version prints the kit's
// version in the "PROGRAM (PACKAGE) VERSION" form that manual page makers and packagers read.
#pragma once

#include "platform/files/version.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// After a wrong command line: "PROGRAM: PROBLEM" and the usage on standard error, status 2.
inline int mistake(const char *program, const std::string &problem, const char *text) {
    std::fprintf(stderr, "%s: %s\n%s", program, problem.c_str(), text);
    return 2;
}

// A number written whole ("12", "0.5", "1e3") within [lo, hi]; false for anything else.
inline bool number(const std::string &text, double lo, double hi, double &out) {
    char *end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && out >= lo && out <= hi;
}

// A whole number written whole within [lo, hi] (kept as a double, as `number` gives it).
inline bool whole_number(const std::string &text, double lo, double hi, double &out) {
    return number(text, lo, hi, out) && out == static_cast<double>(static_cast<long long>(out));
}

// True when the first argument asks for the version. Like --help it is taken only in first place.
inline bool asks_for_version(int argc, char **argv) {
    return argc > 1 && std::strcmp(argv[1], "--version") == 0;
}

// Prints "PROGRAM (PACKAGE) VERSION" on standard output and returns the exit status. Every program
// of the kit prints the same version: there is one, the project's.
inline int version(const char *program) {
    std::printf("%s (%s) %s\n", program, OVI_KIT_NAME, OVI_KIT_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace cli
