// tavolinks FILE: the link listing of a scene file. Reads FILE with the library's own rules and prints
// one line per link, the four tokens of the reader's link dump line (parent name, child name, parent
// label, child label) without its "@@@@ " marker, and nothing else. The editor builds its graph from it.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files/usage.h"
#include "tavo/tavo.h"
#include "tools/tool_io.h"

namespace {

int usage(bool asked) {
    return cli::usage("usage: tavolinks FILE\n"
                      "  Prints one line per link of the scene file FILE: parent name, child name,\n"
                      "  parent label, child label.\n",
                      asked);
}

constexpr char marker[] = "@@@@ ";
constexpr std::size_t marker_len = sizeof marker - 1;

// Receives the reader's dump and passes on only the link lines, marker removed. The dump arrives in
// blocks that may end inside a line; `line` holds the start of the unfinished line.
struct LinkFilter {
    std::FILE *out;
    std::string line;
    bool failed = false;

    void take(const char *data, std::size_t n) {
        while (n > 0) {
            const char *nl = static_cast<const char *>(std::memchr(data, '\n', n));
            std::size_t len = nl ? std::size_t(nl - data) + 1 : n;
            line.append(data, len);
            if (nl)
                finish_line();
            data += len;
            n -= len;
        }
    }

    void finish_line() {
        if (line.compare(0, marker_len, marker) == 0) {
            std::size_t len = line.size() - marker_len;
            if (std::fwrite(line.data() + marker_len, 1, len, out) != len)
                failed = true;
        }
        line.clear();
    }
};

ssize_t filter_write(void *cookie, const char *data, std::size_t n) {
    static_cast<LinkFilter *>(cookie)->take(data, n);
    return ssize_t(n);
}

} // namespace

int main(int argc, char **argv) {
    if (wants_usage(argc, argv, 1, 1))
        return usage(cli::asks_for_help(argc, argv));
    buffer_stdout();

    LinkFilter filter{stdout, {}};
    cookie_io_functions_t io{};
    io.write = filter_write;
    std::FILE *dump = fopencookie(&filter, "w", io);
    if (!dump) {
        std::perror("tavolinks");
        return 1;
    }
    TavoError error;
    TavoReadOptions opt;
    opt.out = dump;
    opt.exit_on_fatal = false;
    opt.error = &error;
    int result = tavoread(argv[1], opt);
    std::fclose(dump);
    // The links found before a fatal data error are still shown, like the dump's lines before it.
    bool written = !filter.failed && stdout_ok();
    if (result != 0) {
        if (error.kind == TavoErrorKind::data)
            return -1;
        std::fprintf(stderr, "tavolinks: %s: %s\n", argv[1], read_failure(error));
        return 1;
    }
    if (!written) {
        std::fprintf(stderr, "tavolinks: error writing standard output\n");
        return 1;
    }
    return 0;
}
