// The matcher the program uses: returns exactly the match of find_longest_match (longest in the
// window, farthest back among equal lengths) at a small, bounded cost per byte.
#pragma once

#include "krimpa/container.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace krimpa {

// Hash chains over the first K bytes of each position, oldest first, trimmed lazily to the window.
//
// Invariant: a bucket lists, in increasing order, every inserted position with its hash that is
// still in the window, possibly preceded by positions that have left it (below w). A search
// drops those stale ones from the front of the bucket it uses; an insert drops them only once
// the oldest is a window's length out of the window. If the newest entry has left the window the
// whole list has, and the bucket counts as empty. The newest entry of a bucket still in use was
// inserted less than 4096 positions ago, and that insert left no entry more than 8192 positions
// older than itself, so every entry is less than 12288 positions old: its link in the
// 16384-slot ring has not been reused, and no other bucket's insert can have written there (that
// would take a newest entry 16384 positions older, long out of the window). The list ends at the
// bucket's newest entry, whose link is never read, so an insert writes only the link of the
// entry before it. Leaving positions thus cost nothing until their bucket is used again, and
// never a separate visit to the bucket.
//
// A link holds the distance to the next entry, which is below the window's length (a link is
// only written while the previous entry is in the window), so it fits in 16 bits and both
// levels' rings together fit in the nearest cache beside the window itself.
//
// Keys arrive as the eight bytes at the position (fewer, zero-filled, near the end), loaded once
// and shared by both levels; each level hashes its own K bytes.
template <std::size_t K> class WindowChains {
public:
    static_assert(K >= 1 && K <= 8);

    WindowChains() : buckets_(std::size_t{1} << kHashBits), next_(kRing + 1) {}

    static std::uint32_t hash(std::uint64_t word) {
        // Only the key's bytes may reach the product, and they go to its top end, where the
        // high bits of the multiply depend on all of them.
        const std::uint64_t key =
            std::endian::native == std::endian::little ? word << (64 - 8 * K) : word >> (64 - 8 * K);
        return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits));
    }

    // Appends q to bucket h; w is the start of the window of the next search. Whether the
    // bucket is still in use is close to a coin toss on text, so it is settled without a branch:
    // a bucket begun afresh writes its dead link to a spare slot. Stale entries are dropped here
    // only once they are a window's length out of it, all at once: dropping them as they leave,
    // one or two at a time, would be a branch as unpredictable.
    void insert(std::uint32_t q, std::uint32_t h, std::uint32_t w) {
        Bucket &b = buckets_[h];
        const std::uint32_t newest = b.newest;
        const std::uint32_t live = newest - w < kWindow ? ~0u : 0u; // all ones or none
        // Positions arrive in increasing order and a live link spans less than the ring.
        assert(live == 0 || (q > newest && q - newest < kRing));
        if (live != 0 && b.oldest + kWindow < w) [[unlikely]]
            trim_front(b, w);
        next_[(newest & (kRing - 1) & live) | (kRing & ~live)] = static_cast<std::uint16_t>(q - newest);
        b.oldest = (b.oldest & live) | (q & ~live);
        b.newest = q;
    }

    // The oldest and newest positions of bucket h in the window [w, ...); false when it has none.
    bool chain(std::uint32_t h, std::uint32_t w, std::uint32_t &oldest, std::uint32_t &newest) {
        Bucket &b = buckets_[h];
        if (!trim(b, w))
            return false;
        oldest = b.oldest;
        newest = b.newest;
        return true;
    }

    // The entry after q, which must not be its bucket's newest.
    std::uint32_t next(std::uint32_t q) const { return q + next_[q & (kRing - 1)]; }

    void prefetch(std::uint32_t h) const { __builtin_prefetch(&buckets_[h], 1); }

private:
    // Fewer, larger buckets cost more in collisions walked than they save in cache misses.
    static constexpr unsigned kHashBits = 15;
    static constexpr std::size_t kRing = 4 * kWindow;

    // An empty bucket's newest is far enough from every window start to fail the window test.
    struct Bucket {
        std::uint32_t oldest = 0;
        std::uint32_t newest = 0xFFFFFFFFu;
    };

    // Drops stale entries from the front; false when none is left. Entries precede the search,
    // so newest - w is below the window's length exactly when newest is in the window; stale and
    // empty ones wrap around to large values (positions stay below 2^32 - 1).
    bool trim(Bucket &b, std::uint32_t w) const {
        if (b.newest - w >= kWindow)
            return false;
        trim_front(b, w);
        return true;
    }
    void trim_front(Bucket &b, std::uint32_t w) const {
        while (b.oldest < w)
            b.oldest = next(b.oldest);
    }

    std::vector<Bucket> buckets_;
    std::vector<std::uint16_t> next_; // and a spare slot at the end
};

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
// of it is the whole search. The long level is therefore filled only when a long chain needs it,
// catching up on the positions of the window it has not seen; once used it is kept current for
// a window's length after its last use. On data that seldom repeats it is hardly ever filled. A
// catch-up inserts positions with the window start of a later search, as every insert does, so
// the chain invariant above holds for it as well. While the long level is current, a 3-byte
// bucket once found too long to walk goes straight to the long level: walking the first dozen
// of its entries again and again would mostly be thrown away.
//
// Long runs. A position whose first eight bytes are one value b has a run of 8 or more: every
// match it has starts at a run position of the same value. Chains keyed on its bytes would hold
// every such position of the window (thousands in padding or sparse tables) with matches that
// differ only past the run, so these positions stay out of the chains and are kept as runs
// instead. With R the length of p's run (capped at the longest match), a candidate q whose run is
// longer than R matches exactly R bytes, one whose run is shorter matches its run's length, and
// only one whose run is exactly R can match beyond it. In a maximal run [s, e) the positions from
// s have runs e - s, e - s - 1, ...: the farthest back of its longest candidates is s (clipped to
// the window) and its one position with a run of exactly R is e - R. A search from a long run thus
// takes two candidates from each earlier long run of b in the window, oldest first. Positions
// with shorter runs stay in the chains, where their keys still tell them apart.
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
    static constexpr std::size_t kLongKey = 6;

    template <bool kShort, bool kLong> void insert_up_to(std::size_t p, std::size_t &from);
    template <std::size_t K>
    bool walk(WindowChains<K> &level, std::uint32_t h, std::size_t p, std::size_t cap, std::size_t max_steps,
              std::size_t &best, std::size_t &offset);
    std::uint64_t word_at(std::size_t q) const;
    std::size_t common_length(std::size_t q, std::size_t p, std::size_t limit) const;
    void find_in_chains(std::size_t p, std::uint64_t word, std::size_t cap, std::size_t at_least,
                        std::size_t &offset, std::size_t &length);

    // A run this long or longer from a position keeps the position out of the chains: exactly the
    // positions whose eight-byte word is one byte value.
    static constexpr std::size_t kLongRun = 8;
    static bool starts_run(std::uint64_t word) {
        if constexpr (std::endian::native == std::endian::little)
            return ((word ^ (word >> 8)) & 0xFFFF) == 0;
        else
            return ((word ^ (word << 8)) >> 48) == 0;
    }
    static bool starts_long_run(std::uint64_t word) { return word == (word & 0xFF) * 0x0101010101010101ull; }
    // Records the maximal run that long-run position q begins, unless a recorded run holds q.
    void note_run(std::size_t q);
    // The farthest-back long-run position of p's value in p's window: false when there is none.
    bool first_long_run_position(std::size_t p, std::size_t &q);
    // The longest match of p, whose run (capped at cap) is r >= kLongRun, among long-run
    // positions, if it reaches at_least (length 0 otherwise); false when p's window has none.
    bool find_in_runs(std::size_t p, std::size_t r, std::size_t cap, std::size_t at_least,
                      std::size_t &offset, std::size_t &length);
    void add_long_run_candidate(std::size_t p, std::size_t r, std::size_t at_least, std::size_t &offset,
                                std::size_t &length);

    struct Run {
        std::uint32_t start, end; // [start, end): at least kLongRun bytes of one value
    };

    const std::uint8_t *input_;
    std::size_t size_;
    WindowChains<kLongKey> long_;
    WindowChains<kMinMatch> short_;
    std::size_t short_inserted_to_ = 0; // positions below this are in the 3-byte level ...
    std::size_t long_inserted_to_ = 0;  // ... and below this in the 6-byte one
    std::size_t long_expires_ = 0;      // searches before this keep the 6-byte level current
    std::vector<bool> long_chain_;      // 3-byte buckets found too long since the level became current
    // Each value's long runs in position order; those before first_run_ have no long-run
    // position left in any later window.
    std::vector<Run> runs_[256];
    std::size_t first_run_[256] = {};
    std::size_t recorded_to_ = 0; // end of the last run recorded
};

} // namespace krimpa
