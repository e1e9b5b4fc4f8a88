// The matcher the program uses: returns exactly the match of find_longest_match (longest in the
// window, farthest back among equal lengths) at a small, bounded cost per byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace krimpa {

// Hash chains over 3-byte prefixes, kept oldest first and trimmed to the window as it slides.
//
// Invariant before a search at p: every bucket lists, in increasing order, exactly the positions
// q in [max(0, p - 4096), p) with q + 3 <= size whose first three bytes hash to that bucket.
// Walking a bucket oldest first and taking a candidate only when it is strictly longer yields the
// farthest-back match among the longest; the walk stops once the longest possible length is
// reached, because nothing later can replace it. That stop is what keeps runs and repeated
// patterns cheap: there the oldest candidate already reaches the maximum.
//
// Positions passed to find() must not decrease.
class FastMatcher {
public:
    FastMatcher(const std::uint8_t *input, std::size_t size);
    void find(std::size_t p, std::size_t &offset, std::size_t &length);

private:
    static constexpr unsigned kHashBits = 15;
    // Chain links live in a ring; it only has to outlast the window (4096 + 1 positions).
    static constexpr std::size_t kRing = 8192;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    std::uint32_t hash_at(std::size_t q) const;
    void slide_to(std::size_t p);
    void insert(std::size_t q);
    void remove(std::size_t q);
    void reset(std::size_t start);
    std::size_t common_length(std::size_t q, std::size_t p, std::size_t limit) const;

    const std::uint8_t *input_;
    std::size_t size_;
    std::size_t inserted_to_ = 0; // positions below this have been inserted ...
    std::size_t removed_to_ = 0;  // ... and those below this removed again
    std::vector<std::uint32_t> oldest_;
    std::vector<std::uint32_t> newest_;
    std::vector<std::uint32_t> next_;
};

} // namespace krimpa
