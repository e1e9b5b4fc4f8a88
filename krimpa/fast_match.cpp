#include "krimpa/fast_match.h"

#include "krimpa/container.h"

#include <algorithm>
#include <bit>
#include <cassert>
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
    : input_(input), size_(size), levels_{WindowChains(size, 6), WindowChains(size, kMinMatch)} {}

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

// Inserts the positions from `from` up to p into levels [first_level, end_level).
void FastMatcher::insert_up_to(std::size_t p, std::size_t first_level, std::size_t end_level,
                               std::size_t &from) {
    const std::size_t w = window_start(p);
    from = std::max(from, w); // positions below the window would be stale at once
    // Bucket tables are larger than the nearest cache; asking for the buckets of a position a
    // few steps ahead lets those loads overlap instead of waiting one after another.
    constexpr std::size_t kAhead = 8;
    for (; from < p; from++) {
        if (from + kAhead < size_) {
            const std::uint64_t ahead = word_at(from + kAhead);
            for (std::size_t i = first_level; i < end_level; i++)
                levels_[i].prefetch(ahead);
        }
        const std::uint64_t word = word_at(from);
        for (std::size_t i = first_level; i < end_level; i++)
            levels_[i].insert(from, word, w);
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

// Walks the level's chain for p oldest first, keeping the farthest-back match strictly longer
// than best, and stops once cap is reached. Returns false if it gave up after max_steps
// candidates, leaving best and offset meaningless.
bool FastMatcher::walk(WindowChains &level, std::uint64_t word, std::size_t p, std::size_t cap,
                       std::size_t max_steps, std::size_t &best, std::size_t &offset) {
    std::size_t steps = 0;
    for (std::uint32_t q = level.oldest_in_window(word, window_start(p)); q != WindowChains::kNone;
         q = level.next(q)) {
        if (++steps > max_steps)
            return false;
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
    return true;
}

void FastMatcher::find(std::size_t p, std::size_t &offset, std::size_t &length, std::size_t at_least) {
    assert(at_least >= kMinMatch);
    offset = 0;
    length = 0;
    // Once the long levels are in use they are kept current: data that needed them lately will
    // likely need them again, and a short walk given up is work thrown away. Current levels are
    // filled together with the short one, which keeps the loads of all buckets overlapping.
    const bool long_levels_current = long_inserted_to_ != 0 && long_inserted_to_ + kWindow > p;
    if (long_levels_current) {
        insert_up_to(short_inserted_to_, 0, levels_.size() - 1, long_inserted_to_);
        insert_up_to(p, 0, levels_.size(), short_inserted_to_);
        long_inserted_to_ = short_inserted_to_;
    } else {
        insert_up_to(p, levels_.size() - 1, levels_.size(), short_inserted_to_);
    }
    std::size_t cap = std::min(size_ - p, kMaxMatch);
    if (cap < at_least)
        return;
    const std::uint64_t word = word_at(p);
    WindowChains &shortest = levels_.back();
    // Positions without any 3-byte match are common; they need no longer level either.
    if (shortest.oldest_in_window(word, window_start(p)) == WindowChains::kNone)
        return;
    // Starting the walks at at_least - 1 lets the one-byte test past the best so far turn away
    // every candidate that cannot reach at_least, before any comparison of whole words.
    std::size_t best = at_least - 1;
    if (!long_levels_current && walk(shortest, word, p, cap, kShortChain, best, offset)) {
        if (best >= at_least)
            length = best;
        return;
    }
    offset = 0;
    insert_up_to(p, 0, levels_.size() - 1, long_inserted_to_);
    for (auto &level : levels_) {
        const std::size_t key = level.key_length();
        if (cap < key)
            continue;
        const std::size_t need = std::max(key, at_least);
        best = need - 1;
        walk(level, word, p, cap, SIZE_MAX, best, offset);
        if (best >= need) {
            length = best;
            return;
        }
        // Nothing here reaches need: with at_least at or above key nothing reaches at_least at
        // all, and otherwise nothing reaches key, which bounds the shorter levels' walks.
        cap = key - 1;
        if (cap < at_least)
            return;
    }
}

} // namespace krimpa
