#include "tavo/lists_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>

void put_d(DumpOut &out, u32 v) {
    if (!out.enabled())
        return;
    char buf[12];
    auto r = std::to_chars(buf, buf + sizeof buf, std::int32_t(v));
    out.put(std::string_view(buf, std::size_t(r.ptr - buf)));
}

void put_d_left8(DumpOut &out, u32 v) {
    if (!out.enabled())
        return;
    char buf[12];
    auto r = std::to_chars(buf, buf + sizeof buf, std::int32_t(v));
    std::size_t n = std::size_t(r.ptr - buf);
    out.put(std::string_view(buf, n));
    for (; n < 8; ++n)
        out.put(' ');
}

void put_d3(DumpOut &out, u32 v) {
    if (!out.enabled())
        return;
    char buf[12];
    auto r = std::to_chars(buf, buf + sizeof buf, std::int32_t(v));
    std::size_t n = std::size_t(r.ptr - buf);
    for (std::size_t pad = n; pad < 3; ++pad)
        out.put(' ');
    out.put(std::string_view(buf, n));
}

// to_chars with a precision formats as printf does with the same conversion, so general format with
// precision 6 is "%g" (the float is widened to double, as a printf argument is).
void put_g(DumpOut &out, float v) {
    if (!out.enabled())
        return;
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::general, 6);
    out.put(std::string_view(buf, std::size_t(r.ptr - buf)));
}
