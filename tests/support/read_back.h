// Reading a scene file back in tests: into tables of the test's own, with the dump the reader printed.
// Header only, for tests that link the scene library (the scene builder itself does not).
#pragma once

#include <cstdio>
#include <string>

#include "tavo/tavo.h"

namespace sb {

// tavoread_tables on `path` without ending the process; the dump text goes to `dump` when given.
// Returns the reader's result.
inline int readBack(const std::string &path, TavoTables &t, std::string *dump = nullptr) {
    std::FILE *out = dump ? std::tmpfile() : nullptr;
    TavoReadOptions opt;
    opt.out = out;
    opt.err = nullptr;
    opt.exit_on_fatal = false;
    int result = tavoread_tables(t, path.c_str(), opt);
    if (out) {
        dump->clear();
        std::rewind(out);
        for (int c; (c = std::fgetc(out)) != EOF;)
            *dump += char(c);
        std::fclose(out);
    }
    return result;
}

} // namespace sb
