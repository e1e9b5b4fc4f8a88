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

// The number padded with blanks to `width` columns on the right (left-aligned) or on the left.
static void put_padded(DumpOut &out, u32 v, std::size_t width, bool left) {
    if (!out.enabled())
        return;
    char buf[32];
    char digits[12];
    std::size_t n = std::size_t(std::to_chars(digits, digits + sizeof digits, std::int32_t(v)).ptr - digits);
    std::size_t pad = n < width ? width - n : 0;
    std::memset(buf, ' ', n + pad);
    std::memcpy(buf + (left ? 0 : pad), digits, n);
    out.put(std::string_view(buf, n + pad));
}

void put_d_left8(DumpOut &out, u32 v) {
    put_padded(out, v, 8, true);
}

void put_d3(DumpOut &out, u32 v) {
    put_padded(out, v, 3, false);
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
