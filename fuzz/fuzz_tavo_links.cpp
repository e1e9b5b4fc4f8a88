// The dump: a tavolinks-style link listing (the dump through a stream that keeps only the link
// lines) with the library's rules, and the whole dump into a null stream with both rules.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_tavo_common.h"
#include "tavo/tavo.h"

namespace {

struct Links {
    std::string line;
    std::size_t count = 0;
};

ssize_t take(void *cookie, const char *data, std::size_t n) {
    auto *links = static_cast<Links *>(cookie);
    for (std::size_t i = 0; i < n; ++i) {
        if (data[i] != '\n') {
            links->line += data[i];
            continue;
        }
        if (links->line.rfind("@@@@ ", 0) == 0)
            ++links->count;
        links->line.clear();
    }
    return ssize_t(n);
}

void read_into(const char *path, const TavoRules &rules, std::FILE *out) {
    TavoTables t;
    read_scene(path, rules, t, out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static std::FILE *null = std::fopen("/dev/null", "w");
    if (!null)
        std::abort();
    const char *path = scene_file(data, size);

    Links links;
    cookie_io_functions_t io{};
    io.write = take;
    std::FILE *filter = fopencookie(&links, "w", io);
    if (!filter)
        std::abort();
    read_into(path, TavoRules{}, filter);
    std::fclose(filter);

    read_into(path, TavoRules{}, null);
    read_into(path, TavoRules{.older = true}, null);
    return 0;
}
