#include "krimpa/reference_match.h"

#include "krimpa/container.h"

#include <algorithm>

namespace krimpa {

void build_skip_table(const std::uint8_t *pattern, std::size_t m, std::size_t skip[256]) {
    for (int c = 0; c < 256; c++)
        skip[c] = m;
    for (std::size_t i = 0; i < m; i++)
        skip[pattern[i]] = m - i - 1;
}

// Horspool scan. The last pattern byte gets shift 0, which is harmless: the scan loop only shifts
// on bytes that differ from it, and a mismatch shifts by at least one alignment (m - j). Every
// shift keeps the first occurrence at or right of the current alignment, so the first hit is the
// first occurrence.
std::size_t find_pattern(const std::uint8_t *pattern, std::size_t m, const std::uint8_t *text,
                         std::size_t t) {
    if (t < m)
        return t;
    std::size_t skip[256];
    build_skip_table(pattern, m, skip);
    std::size_t i = m - 1;
    const std::uint8_t c = pattern[m - 1];
    for (;;) {
        while (text[i] != c)
            i += skip[text[i]];
        // Compare the rest backwards; j is signed because it runs to -1 on a full match.
        i -= 1;
        std::ptrdiff_t j = static_cast<std::ptrdiff_t>(m) - 2;
        while (j >= 0) {
            if (text[i] == pattern[j]) {
                i -= 1;
                j -= 1;
                continue;
            }
            i += std::max(m - static_cast<std::size_t>(j), skip[text[i]]);
            break;
        }
        if (j < 0)
            return i + 1;
    }
}

void find_longest_match(const std::uint8_t *input, std::size_t p, std::size_t s, std::size_t &match_offset,
                        std::size_t &match_length) {
    std::size_t w = p > kWindow ? p - kWindow : 0;
    const std::size_t max = std::min(s - p, kMaxMatch);
    match_offset = 0;
    match_length = 0;
    if (max < kMinMatch)
        return;
    // n is the length a new match must reach: each later match is strictly longer, so the
    // remembered one is the longest, and the first found of that length (the farthest back).
    std::size_t n = kMinMatch;
    std::size_t remembered = 0;
    while (w < p) {
        const std::size_t k = find_pattern(input + p, n, input + w, p + n - w);
        if (k >= p - w)
            break;
        while (n < max && input[w + k + n] == input[p + n])
            n++;
        if (n == max) {
            match_offset = w + k;
            match_length = max;
            return;
        }
        remembered = w + k;
        n = n + 1;
        w = w + k + 1;
    }
    if (n > kMinMatch) {
        match_offset = remembered;
        match_length = n - 1;
    }
}

} // namespace krimpa
