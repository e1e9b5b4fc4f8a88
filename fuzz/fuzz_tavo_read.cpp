// Scene reader with the library's rules and with the older rules, each read followed by the writer.
// With the library's rules every read that succeeds, warnings and damaged lists included, must be
// written back as exactly the bytes read (so a second read gives the same tables). The older rules
// drop extension blocks on writing, so there a read without warnings or diagnostics is written into
// memory and read again, and the second read must succeed and give the same written bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_tavo_common.h"
#include "tavo/tavo.h"
#include "tavo/writer.h"

namespace {

// Watches the dump for a warning without keeping it: a dump can be far larger than its file.
struct WarningWatch {
    std::string tail; // the last bytes seen, so a word split between two blocks is still found
    bool seen = false;
};

ssize_t watch(void *cookie, const char *data, std::size_t n) {
    auto *w = static_cast<WarningWatch *>(cookie);
    constexpr std::string_view word = "Warning";
    w->tail.append(data, n < 64 ? n : 64);
    if (w->tail.find(word) != std::string::npos ||
        std::string_view(data, n).find(word) != std::string_view::npos)
        w->seen = true;
    std::string_view last(data, n);
    w->tail.assign(last.substr(last.size() > word.size() ? last.size() - word.size() : 0));
    return ssize_t(n);
}

// A read that succeeds with nothing to warn about: no diagnostic and no warning line in the dump.
bool read_clean(const char *path, const TavoRules &rules, TavoTables &t) {
    WarningWatch warnings;
    cookie_io_functions_t io{};
    io.write = watch;
    std::FILE *out = fopencookie(&warnings, "w", io);
    if (!out)
        std::abort();
    TavoError error;
    bool ok = read_scene(path, rules, t, out, &error);
    std::fclose(out);
    return ok && error.message.empty() && !warnings.seen;
}

// Extension blocks of the own rules are not kept under the older rules, so the reread checks only
// tables the rules can write in full: the written file is read with the same rules.
void check(const std::uint8_t *data, std::size_t size, const TavoRules &rules) {
    TavoTables first;
    if (!read_clean(scene_file(data, size), rules, first))
        return;
    std::vector<std::uint8_t> once;
    tavowrite_memory(first, once, rules);
    TavoTables second;
    TavoError error;
    if (!read_scene(scene_file(once.data(), once.size()), rules, second, nullptr, &error)) {
        std::fprintf(stderr, "written scene (%zu bytes, %s rules) does not read back: %s\n", once.size(),
                     rules.older ? "older" : "own", error.message.c_str());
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

void check_own_rules(const std::uint8_t *data, std::size_t size) {
    TavoTables tables;
    if (!read_scene(scene_file(data, size), TavoRules{}, tables))
        return;
    std::vector<std::uint8_t> written;
    tavowrite_memory(tables, written, TavoRules{});
    if (written.size() != size || !std::equal(written.begin(), written.end(), data)) {
        std::size_t at = 0;
        while (at < size && at < written.size() && written[at] == data[at])
            ++at;
        std::fprintf(stderr, "rewritten scene differs from the file read: %zu vs %zu bytes, first at %zu\n",
                     written.size(), size, at);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    check_own_rules(data, size);
    check(data, size, TavoRules{.older = true});
    return 0;
}
