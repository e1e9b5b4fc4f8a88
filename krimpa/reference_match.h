// The literal longest-match search: a Boyer-Moore-Horspool scan of the window that rebuilds its
// skip table for every pattern. Slow, but it is the definition of the match that every other
// matcher must return; tests and the benchmark compare against it.
#pragma once

#include "krimpa/container.h"

#include <cstddef>
#include <cstdint>

namespace krimpa {

// Entries hold the full shift (up to the pattern length, 273), so they are wider than a byte.
void build_skip_table(const std::uint8_t *pattern, std::size_t m, std::size_t skip[256]);

// Index of the first occurrence of the pattern in the text, or t when the text is shorter than
// the pattern. The caller guarantees that the pattern does occur (the text ends with it).
std::size_t find_pattern(const std::uint8_t *pattern, std::size_t m, const std::uint8_t *text, std::size_t t);

// Longest match for position p of the input (s bytes) within the preceding 4096 bytes; among
// equal lengths the one farthest back. Length 0 means no match of at least 3 bytes.
void find_longest_match(const std::uint8_t *input, std::size_t p, std::size_t s, std::size_t &match_offset,
                        std::size_t &match_length);

// Adapter so the encoder can run on the literal search.
class ReferenceMatcher {
public:
    ReferenceMatcher(const std::uint8_t *input, std::size_t size) : input_(input), size_(size) {}
    void find(std::size_t p, std::size_t &offset, std::size_t &length,
              std::size_t at_least = kMinMatch) const {
        find_longest_match(input_, p, size_, offset, length);
        if (length < at_least)
            length = 0;
    }

private:
    const std::uint8_t *input_;
    std::size_t size_;
};

} // namespace krimpa
