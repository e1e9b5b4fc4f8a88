// The matcher the program uses: returns exactly the match of find_longest_match (longest in the
// window, farthest back among equal lengths) at a small, bounded cost per byte.
#pragma once

#include "krimpa/container.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace krimpa {

// Hash chains over the first K bytes of each position, oldest first, trimmed lazily to the window.
//
// Invariant: a bucket lists, in increasing order, every inserted position with its hash that is
// still in the window, possibly preceded by positions that have left it (below w). Those stale
// ones are dropped from the front whenever the bucket is touched. If the newest entry has left
// the window the whole list has, and the bucket counts as empty. A bucket whose newest entry is
// in the window was last trimmed less than 4096 positions ago, so every entry is less than 8192
// positions old and its link in the 16384-slot ring has not been reused. Leaving positions thus
// cost nothing until their bucket is used again, and never a separate visit to the bucket.
//
// Keys arrive as the eight bytes at the position (fewer, zero-filled, near the end), loaded once
// and shared by every level; each level masks off its own K bytes.
class WindowChains {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    WindowChains(std::size_t size, std::size_t key_length);
    // Appends q; w is the start of the window of the next search.
    void insert(std::size_t q, std::uint64_t word, std::size_t w);
    // The oldest position in the window [w, ...) with the key's hash, or kNone.
    std::uint32_t oldest_in_window(std::uint64_t word, std::size_t w);
    std::uint32_t next(std::uint32_t q) const { return next_[q & (kRing - 1)]; }
    std::size_t key_length() const { return key_length_; }
    void prefetch(std::uint64_t word) const { __builtin_prefetch(&buckets_[hash(word)]); }

private:
    // Fewer, larger buckets cost more in collisions walked than they save in cache misses.
    static constexpr unsigned kHashBits = 15;
    static constexpr std::size_t kRing = 16384;

    struct Bucket {
        std::uint32_t oldest = kNone;
        std::uint32_t newest = kNone;
    };

    std::uint32_t hash(std::uint64_t word) const {
        return static_cast<std::uint32_t>(((word & key_mask_) * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits));
    }
    // Drops stale entries from the front; false when none is left.
    bool trim(Bucket &b, std::size_t w) const;

    std::size_t size_;
    std::size_t key_length_;
    std::uint64_t key_mask_;
    std::vector<Bucket> buckets_;
    std::vector<std::uint32_t> next_;
};

// Inline: these run for every input byte.
inline bool WindowChains::trim(Bucket &b, std::size_t w) const {
    if (b.newest == kNone || b.newest < w)
        return false;
    while (b.oldest < w)
        b.oldest = next(b.oldest);
    return true;
}

inline void WindowChains::insert(std::size_t q, std::uint64_t word, std::size_t w) {
    if (q + key_length_ > size_)
        return;
    Bucket &b = buckets_[hash(word)];
    next_[q & (kRing - 1)] = kNone;
    if (trim(b, w))
        next_[b.newest & (kRing - 1)] = static_cast<std::uint32_t>(q);
    else
        b.oldest = static_cast<std::uint32_t>(q);
    b.newest = static_cast<std::uint32_t>(q);
}

inline std::uint32_t WindowChains::oldest_in_window(std::uint64_t word, std::size_t w) {
    Bucket &b = buckets_[hash(word)];
    return trim(b, w) ? b.oldest : kNone;
}

// Searches chains of long keys first. A level with key length K holds every position whose
// match is K bytes or longer, so when its walk finds one, the longest match is among its
// candidates; walked oldest first, taking a candidate only when strictly longer, the walk ends on
// the farthest back of the longest. When a level finds nothing, no match reaches K bytes, and the
// next level down can stop as soon as it reaches K - 1. The long keys keep walks short where
// short prefixes repeat everywhere (few symbols, zero-padded records); stopping at the longest
// possible length keeps runs and repeated patterns cheap, where the oldest candidate reaches it.
// Two levels, of 6 and 3 bytes: every level costs an insert at every position of text-like data,
// and a third one (of 8 bytes above one of 4) cost text and records about a fifth more time than
// it saved in walks; only inputs of two or three symbols, where 6-byte keys repeat four times as
// often as 8-byte ones, walk longer without it (about twice as long, still bounded by the window).
//
// Most searches need only the 3-byte level: when its chain in the window is short, walking all
// of it is the whole search. The longer levels are therefore filled only when a long chain needs
// them, catching up on the positions of the window they have not seen; once used they are kept
// current for a window's length. On data that seldom repeats they are hardly ever filled. A
// catch-up inserts positions with the window start of a later search, as every insert does, so
// the chain invariant above holds for them as well.
//
// Positions passed to find() must not decrease.
class FastMatcher {
public:
    FastMatcher(const std::uint8_t *input, std::size_t size);
    // The longest match at p, farthest back among equal lengths, if it is at least at_least bytes
    // long; length 0 otherwise. A caller that only wants matches beyond some length saves the walk
    // over every candidate shorter than that.
    void find(std::size_t p, std::size_t &offset, std::size_t &length, std::size_t at_least = kMinMatch);

private:
    static constexpr std::size_t kShortChain = 12;

    void insert_up_to(std::size_t p, std::size_t first_level, std::size_t end_level, std::size_t &from);
    bool walk(WindowChains &level, std::uint64_t word, std::size_t p, std::size_t cap, std::size_t max_steps,
              std::size_t &best, std::size_t &offset);
    std::uint64_t word_at(std::size_t q) const;
    std::size_t common_length(std::size_t q, std::size_t p, std::size_t limit) const;

    const std::uint8_t *input_;
    std::size_t size_;
    std::array<WindowChains, 2> levels_; // keys of 6 and 3 bytes
    std::size_t short_inserted_to_ = 0;  // positions below this are in the 3-byte level ...
    std::size_t long_inserted_to_ = 0;   // ... and below this in the 6-byte one
};

} // namespace krimpa
