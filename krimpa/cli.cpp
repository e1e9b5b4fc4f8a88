/*
 * Wraps a command-line program's body: reports exhausted memory, loads the file named by the first
 * argument and words its errors on stderr.
 */
#include "krimpa/cli.h"

#include "krimpa/file_io.h"

#include <cstdio>
#include <new>

namespace krimpa {

int run_main(int argc, char **argv, int (*run)(int, char **)) {
    try {
        // Only std::bad_alloc is turned into status 1 here; other exceptions pass through to the
        // caller.
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        // With no argument the brackets stay empty, as argv[1] may be null then.
        std::fprintf(stderr, "OUT OF MEMORY![%s]\n", argc > 1 ? argv[1] : "");
        return 1;
    }
}

void report(const char *what, const std::string &path) {
    std::fprintf(stderr, "FILE %s![%s]\n", what, path.c_str());
}

bool load_input(int argc, char **argv, const char *usage, std::uint64_t max_size, std::string &name,
                FileBytes &data) {
    if (argc < 2) {
        std::fputs(usage, stderr);
        return false;
    }
    name = argv[1];
    switch (read_whole_file(name, max_size, data)) {
    case ReadStatus::ok:
        return true;
    case ReadStatus::open_error:
        report("OPEN ERROR", name);
        return false;
    case ReadStatus::read_error:
        report("READ ERROR", name);
        return false;
    case ReadStatus::too_large:
        report("TOO LARGE", name);
        return false;
    }
    // Reached only by a status outside the four cases.
    return false;
}

} // namespace krimpa
