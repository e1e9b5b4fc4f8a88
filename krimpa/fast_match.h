// The matcher the program uses: returns exactly the match of find_longest_match (longest in the
// window, farthest back among equal lengths) at a small, bounded cost per byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace krimpa {

// Hash chains over the first K bytes of each position, kept oldest first and trimmed to the
// window as it slides.
//
// Invariant before a search at p: every bucket lists, in increasing order, exactly the positions
// q in [max(0, p - 4096), p) with q + K <= size whose first K bytes hash to that bucket.
//
// Keys arrive as the eight bytes at the position (fewer, zero-filled, near the end), loaded once
// and shared by every level; each level masks off its own K bytes.
class WindowChains {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    WindowChains(std::size_t size, std::size_t key_length);
    void insert(std::size_t q, std::uint64_t word);
    // Positions leave in the order they came, so the one leaving is always its bucket's oldest.
    void remove(std::size_t q);
    void clear();
    std::uint32_t oldest_like(std::uint64_t word) const { return buckets_[hash(word)].oldest; }
    std::uint32_t next(std::uint32_t q) const { return next_[q & (kRing - 1)]; }
    std::size_t key_length() const { return key_length_; }
    void prefetch(std::uint64_t word) const { __builtin_prefetch(&buckets_[hash(word)]); }
    void prefetch_removal(std::size_t q) const { __builtin_prefetch(&buckets_[hash_of_[q & (kRing - 1)]]); }

private:
    // Small enough to stay in the processor's nearer caches; the window holds only 4096 keys.
    static constexpr unsigned kHashBits = 15;
    // Chain links live in a ring; it only has to outlast the window (4096 + 1 positions).
    static constexpr std::size_t kRing = 8192;

    struct Bucket {
        std::uint32_t oldest = kNone;
        std::uint32_t newest = kNone;
    };

    std::uint32_t hash(std::uint64_t word) const {
        return static_cast<std::uint32_t>(((word & key_mask_) * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits));
    }

    std::size_t size_;
    std::size_t key_length_;
    std::uint64_t key_mask_;
    std::vector<Bucket> buckets_;
    std::vector<std::uint32_t> next_;
    std::vector<std::uint16_t> hash_of_; // each listed position's bucket, for its removal
};

// Searches chains of long keys first. A level with key length K holds every position whose
// match is K bytes or longer, so when its walk finds one, the longest match is among its
// candidates; walked oldest first, taking a candidate only when strictly longer, the walk ends on
// the farthest back of the longest. When a level finds nothing, no match reaches K bytes, and the
// next level down can stop as soon as it reaches K - 1. The long keys keep walks short where
// short prefixes repeat everywhere (few symbols, zero-padded records); stopping at the longest
// possible length keeps runs and repeated patterns cheap, where the oldest candidate reaches it.
//
// Positions passed to find() must not decrease.
class FastMatcher {
public:
    FastMatcher(const std::uint8_t *input, std::size_t size);
    void find(std::size_t p, std::size_t &offset, std::size_t &length);

private:
    void slide_to(std::size_t p);
    std::uint64_t word_at(std::size_t q) const;
    std::size_t common_length(std::size_t q, std::size_t p, std::size_t limit) const;

    const std::uint8_t *input_;
    std::size_t size_;
    std::size_t inserted_to_ = 0; // positions below this have been inserted ...
    std::size_t removed_to_ = 0;  // ... and those below this removed again
    std::array<WindowChains, 3> levels_;
};

} // namespace krimpa
