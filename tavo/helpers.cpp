// The helpers every check function shares: the word dump and the three fatal guards.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "tavo/bytes.h"
#include "tavo/tavo.h"

void printlist(DumpOut &out, std::span<const std::uint8_t> bufp, u32 num, const char *listname) {
    out.printf("---- %s ----\n", listname);
    std::size_t words = std::min<std::size_t>(num, bufp.size()) / 4;
    for (std::size_t i = 0; i < words; ++i) {
        out.hex10(be32(bufp.data() + 4 * i));
        out.put("  ");
        if (i % 6 == 5)
            out.put('\n');
    }
    if (words % 6 != 0)
        out.put('\n');
}

// The common end of checkoverrun and safe_malloc: the offending list on the dump, then a fatal error.
[[noreturn]] static void data_error(TavoReader &rd, u32 num, const char *listname,
                                    std::span<const std::uint8_t> buf) {
    rd.out.put("data error in list below\n");
    printlist(rd.out, buf, num, listname);
    rd.fatal();
}

void checkoverrun(TavoReader &rd, u32 list, u32 num, const char *listname,
                  std::span<const std::uint8_t> buf) {
    if (list / 4 >= num)
        return;
    rd.error("data error in --- %s ---\n list %d bytes < data 4 * %d\n", listname, int(list), int(num));
    data_error(rd, num, listname, buf);
}

void safe_malloc(TavoReader &rd, u32 size, u32 list, u32 num, const char *listname,
                 std::span<const std::uint8_t> buf) {
    if (size != 0 && list / size >= num)
        return;
    rd.error("data error in --- %s ---\n list %d bytes < data %d * %d\n", listname, int(list), int(size),
             int(num));
    data_error(rd, num, listname, buf);
}

void checktag(TavoReader &rd, u32 tag_data, u32 tag_defined) {
    if (tag_data == tag_defined)
        return;
    rd.error("irregular tag ! %0#10x != %0#10x\n", tag_data, tag_defined);
    rd.fatal();
}

// "kind_%d" into p; returns the end.
static char *node_name(char *p, const char *kind, u32 index) {
    std::size_t n = std::strlen(kind);
    std::memcpy(p, kind, n);
    p[n] = '_';
    return std::to_chars(p + n + 1, p + n + 13, std::int32_t(index)).ptr;
}

// "@@@@ %s_%d %s_%d %s_%d %s_%d\n": one line per link, so large scenes print many; built in place
// of a printf call, with each node name formatted once.
void print_link(DumpOut &out, const char *src, u32 si, const char *dst, u32 di, const char *src_label) {
    if (!out.wants_links())
        return;
    char a[48], b[48];
    std::string_view sa(a, std::size_t(node_name(a, src, si) - a));
    std::string_view sb(b, std::size_t(node_name(b, dst, di) - b));
    out.link(sa, sb, src_label ? std::string_view(src_label) : sa, sb);
}
