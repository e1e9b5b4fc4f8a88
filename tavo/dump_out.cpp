/*
 * Gathers formatted text, numbers and link lines in one 64 KiB buffer and hands it to the dump
 * stream in large blocks. Each writer appends at len_ after making space with room() or flush(),
 * and the destructor flushes the rest. Without a dump stream the writers return early, except that
 * link() still serves its own stream. A failed write sets a flag that stays set, so a caller can
 * ask once, after a last flush().
 */
#include "tavo/dump_out.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

void DumpOut::flush() {
    if (!fp_ || len_ == 0)
        return;
    if (std::fwrite(buf_, 1, len_, fp_) != len_)
        failed_ = true;
    // Reset even after a short write: that text is lost, but the buffer is usable again and
    // failed_ records the loss.
    len_ = 0;
}

void DumpOut::link(std::string_view parent, std::string_view child, std::string_view parentLabel,
                   std::string_view childLabel) {
    if (!wants_links())
        return;
    // Node names are a kind word and a number: far shorter than a token's room here.
    char line[4 * 64];
    char *p = line;
    for (std::string_view token : {parent, child, parentLabel, childLabel}) {
        // 63 bytes plus the separator make 64, so four tokens just fit the line; a longer token is
        // cut.
        std::size_t n = std::min<std::size_t>(token.size(), 63);
        std::memcpy(p, token.data(), n);
        p += n;
        *p++ = ' ';
    }
    p[-1] = '\n';
    std::string_view text(line, std::size_t(p - line));
    if (fp_) {
        put("@@@@ ");
        put(text);
    }
    if (links_ && std::fwrite(text.data(), 1, text.size(), links_) != text.size())
        failed_ = true;
}

// n must not exceed the buffer size, as one flush is all that is done to make space. The caller
// advances len_ itself.
char *DumpOut::room(std::size_t n) {
    if (sizeof buf_ - len_ < n)
        flush();
    return buf_ + len_;
}

void DumpOut::printf(const char *fmt, ...) {
    if (!fp_)
        return;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::va_list ap;
        va_start(ap, fmt);
        int n = std::vsnprintf(buf_ + len_, sizeof buf_ - len_, fmt, ap);
        va_end(ap);
        if (n < 0)
            return;
        // vsnprintf returns the full length without the terminating zero, so n equal to the space
        // left was cut too and is formatted again after the flush.
        if (std::size_t(n) < sizeof buf_ - len_) {
            len_ += std::size_t(n);
            return;
        }
        flush();
        if (std::size_t(n) >= sizeof buf_) {
            // Longer than the whole buffer: hand it to the stream directly.
            va_start(ap, fmt);
            if (std::vfprintf(fp_, fmt, ap) < 0)
                failed_ = true;
            va_end(ap);
            return;
        }
    }
}

void DumpOut::put(std::string_view s) {
    // An empty view may carry a null pointer, which memcpy must never be given.
    if (!fp_ || s.empty())
        return;
    if (s.size() >= sizeof buf_) {
        flush();
        if (std::fwrite(s.data(), 1, s.size(), fp_) != s.size())
            failed_ = true;
        return;
    }
    std::memcpy(room(s.size()), s.data(), s.size());
    len_ += s.size();
}

static const char hexdig[] = "0123456789abcdef";

void DumpOut::hex10(u32 v) {
    if (!fp_)
        return;
    char *p = room(10);
    if (v == 0) {
        std::memset(p, '0', 10);
    } else {
        p[0] = '0';
        p[1] = 'x';
        for (int i = 0; i < 8; ++i)
            p[2 + i] = hexdig[(v >> (28 - 4 * i)) & 0xf];
    }
    len_ += 10;
}

void DumpOut::hex4(std::uint8_t v) {
    if (!fp_)
        return;
    char *p = room(4);
    if (v == 0) {
        std::memset(p, '0', 4);
    } else {
        p[0] = '0';
        p[1] = 'x';
        p[2] = hexdig[v >> 4];
        p[3] = hexdig[v & 0xf];
    }
    len_ += 4;
}

void DumpOut::dec8(u32 v) {
    if (!fp_)
        return;
    // Digits are produced backwards into a scratch field, then right-aligned to eight columns.
    char tmp[12];
    int n = 0;
    bool neg = std::int32_t(v) < 0;
    // Widened to 64 bits so that -2147483648 can be negated. For 0xfffffffb, m is 5, tmp becomes
    // "5-" and the output is six spaces and "-5".
    std::uint64_t m = neg ? std::uint64_t(-std::int64_t(std::int32_t(v))) : v;
    do {
        tmp[n++] = char('0' + m % 10);
        m /= 10;
    } while (m);
    if (neg)
        tmp[n++] = '-';
    int width = n < 8 ? 8 : n;
    char *p = room(std::size_t(width));
    int pad = width - n;
    std::memset(p, ' ', std::size_t(pad));
    for (int i = 0; i < n; ++i)
        p[pad + i] = tmp[n - 1 - i];
    len_ += std::size_t(width);
}
