#include "krimpa/fast_match.h"

#include "krimpa/container.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace krimpa {

WindowChains::WindowChains(std::size_t size, std::size_t key_length)
    : size_(size), key_length_(key_length), buckets_(std::size_t{1} << kHashBits), next_(kRing, kNone) {
    // The bytes of the first key_length bytes in memory: the low ones on a little-endian machine.
    if (key_length >= 8)
        key_mask_ = ~0ull;
    else if constexpr (std::endian::native == std::endian::little)
        key_mask_ = (1ull << (8 * key_length)) - 1;
    else
        key_mask_ = ~0ull << (8 * (8 - key_length));
}

FastMatcher::FastMatcher(const std::uint8_t *input, std::size_t size)
    : input_(input),
      size_(size), levels_{WindowChains(size, 8), WindowChains(size, 4), WindowChains(size, kMinMatch)} {}

std::uint64_t FastMatcher::word_at(std::size_t q) const {
    std::uint64_t word = 0;
    if (q + 8 <= size_)
        std::memcpy(&word, input_ + q, 8);
    else
        std::memcpy(&word, input_ + q, size_ - q);
    return word;
}

namespace {
std::size_t window_start(std::size_t p) {
    return p > kWindow ? p - kWindow : 0;
}
} // namespace

void FastMatcher::slide_to(std::size_t p) {
    const std::size_t w = window_start(p);
    inserted_to_ = std::max(inserted_to_, w); // positions skipped by a jump would be stale anyway
    // Bucket tables are larger than the nearest cache; asking for the buckets of a position a
    // few steps ahead lets those loads overlap instead of waiting one after another.
    constexpr std::size_t kAhead = 8;
    for (; inserted_to_ < p; inserted_to_++) {
        if (inserted_to_ + kAhead < size_) {
            const std::uint64_t ahead = word_at(inserted_to_ + kAhead);
            for (const auto &level : levels_)
                level.prefetch(ahead);
        }
        const std::uint64_t word = word_at(inserted_to_);
        for (auto &level : levels_)
            level.insert(inserted_to_, word, w);
    }
}

// Bytes in common at q and p, up to limit. Eight bytes at a time: q + limit <= p + limit <= size
// keeps every load inside the input.
std::size_t FastMatcher::common_length(std::size_t q, std::size_t p, std::size_t limit) const {
    std::size_t n = 0;
    if constexpr (std::endian::native == std::endian::little) {
        while (n + 8 <= limit) {
            std::uint64_t a, b;
            std::memcpy(&a, input_ + q + n, 8);
            std::memcpy(&b, input_ + p + n, 8);
            if (a != b)
                return n + static_cast<std::size_t>(std::countr_zero(a ^ b)) / 8;
            n += 8;
        }
    }
    while (n < limit && input_[q + n] == input_[p + n])
        n++;
    return n;
}

void FastMatcher::find(std::size_t p, std::size_t &offset, std::size_t &length) {
    offset = 0;
    length = 0;
    slide_to(p);
    const std::size_t w = window_start(p);
    std::size_t cap = std::min(size_ - p, kMaxMatch);
    if (cap < kMinMatch)
        return;
    const std::uint64_t word = word_at(p);
    // Most positions of data that does not repeat have no 3-byte match at all; asking the
    // shortest keys first spares the longer levels there.
    if (levels_.back().oldest_in_window(word, w) == WindowChains::kNone)
        return;
    for (auto &level : levels_) {
        const std::size_t key = level.key_length();
        if (cap < key)
            continue;
        std::size_t best = key - 1;
        for (std::uint32_t q = level.oldest_in_window(word, w); q != WindowChains::kNone; q = level.next(q)) {
            // A candidate can only be strictly longer if it agrees one byte past the current best.
            if (input_[q + best] != input_[p + best])
                continue;
            const std::size_t n = common_length(q, p, cap);
            if (n <= best)
                continue;
            best = n;
            offset = q;
            if (best == cap)
                break;
        }
        if (best >= key) {
            length = best;
            return;
        }
        cap = key - 1;
    }
}

} // namespace krimpa
