// Scene reader with the library's rules and with the older rules. A read that succeeds is written
// into memory and read again: the second read must succeed and give the same tables, which is
// checked as the same written bytes.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz_tavo_common.h"
#include "tavo/tavo.h"
#include "tavo/writer.h"

namespace {

bool read(const char *path, const TavoRules &rules, TavoTables &t) {
    TavoReadOptions opt;
    opt.rules = rules;
    opt.out = nullptr;
    opt.err = nullptr;
    opt.exit_on_fatal = false;
    return tavoread_tables(t, path, opt) == 0;
}

// Extension blocks of the own rules are not kept under the older rules, so the reread checks only
// tables the rules can write in full: the written file is read with the same rules.
void check(const std::uint8_t *data, std::size_t size, const TavoRules &rules) {
    TavoTables first;
    if (!read(scene_file(data, size), rules, first))
        return;
    std::vector<std::uint8_t> once;
    tavowrite_memory(first, once, rules);
    TavoTables second;
    if (!read(scene_file(once.data(), once.size()), rules, second)) {
        std::fprintf(stderr, "written scene (%zu bytes) does not read back\n", once.size());
        std::abort();
    }
    std::vector<std::uint8_t> twice;
    tavowrite_memory(second, twice, rules);
    if (once != twice) {
        std::fprintf(stderr, "reread scene gives other tables (%zu vs %zu bytes)\n", once.size(),
                     twice.size());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    check(data, size, TavoRules{});
    check(data, size, TavoRules{.older = true});
    return 0;
}
