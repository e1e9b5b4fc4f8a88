#include "krimpa/fast_match.h"

#include "krimpa/container.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace krimpa {

FastMatcher::FastMatcher(const std::uint8_t *input, std::size_t size)
    : input_(input), size_(size), long_chain_(std::size_t{1} << 15) {}

std::uint64_t FastMatcher::word_at(std::size_t q) const {
    std::uint64_t word = 0;
    if (q + 8 <= size_)
        std::memcpy(&word, input_ + q, 8);
    else
        std::memcpy(&word, input_ + q, size_ - q);
    return word;
}

namespace {
std::uint32_t window_start(std::size_t p) {
    return static_cast<std::uint32_t>(p > kWindow ? p - kWindow : 0);
}
} // namespace

// Inserts the positions from `from` up to p into the chosen levels. Inlined: most calls insert
// a single position, and the call would cost as much as the insert.
template <bool kShort, bool kLong>
[[gnu::always_inline]] inline void FastMatcher::insert_up_to(std::size_t p, std::size_t &from) {
    const std::uint32_t w = window_start(p);
    std::size_t q = std::max<std::size_t>(from, w); // positions below the window would be stale at once
    // Away from the end every position has all eight bytes of its word and a whole key for both
    // levels, so the loop over the bulk of the input tests nothing else. The bucket tables are
    // larger than the nearest cache: in a long run of inserts, asking for the buckets of a
    // position a few steps ahead lets those loads overlap instead of waiting one after another.
    constexpr std::size_t kAhead = 6;
    const std::size_t bulk_end = std::min(p, size_ >= 8 ? size_ - 7 : 0);
    for (; q < bulk_end; q++) {
        // Near the end of the run the position ahead is held at its last one: a test instead
        // would be taken or not by the length of the run, which is hard to predict.
        std::uint64_t word;
        std::memcpy(&word, input_ + std::min(q + kAhead, bulk_end - 1), 8);
        if constexpr (kShort)
            short_.prefetch(short_.hash(word));
        if constexpr (kLong)
            long_.prefetch(long_.hash(word));
        std::memcpy(&word, input_ + q, 8);
        // Long-run positions are searched as runs. The short level sees every position first,
        // in order, so it is the one that records the runs.
        if (starts_long_run(word)) [[unlikely]] {
            if (kShort)
                note_run(q);
            continue;
        }
        if constexpr (kShort)
            short_.insert(static_cast<std::uint32_t>(q), short_.hash(word), w);
        if constexpr (kLong)
            long_.insert(static_cast<std::uint32_t>(q), long_.hash(word), w);
    }
    for (; q < p; q++) {
        const std::uint64_t word = word_at(q);
        if (kShort && q + kMinMatch <= size_)
            short_.insert(static_cast<std::uint32_t>(q), short_.hash(word), w);
        if (kLong && q + kLongKey <= size_)
            long_.insert(static_cast<std::uint32_t>(q), long_.hash(word), w);
    }
    from = q;
}

void FastMatcher::note_run(std::size_t q) {
    if (q < recorded_to_)
        return;
    const std::uint8_t b = input_[q];
    std::size_t e = q + kLongRun;
    while (e < size_ && input_[e] == b)
        e++;
    std::vector<Run> &runs = runs_[b];
    // Runs behind the window are dropped in bulk, so each list stays about a window long.
    std::size_t &first = first_run_[b];
    if (first >= 1024 && 2 * first >= runs.size()) {
        runs.erase(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(first));
        first = 0;
    }
    runs.push_back({static_cast<std::uint32_t>(q), static_cast<std::uint32_t>(e)});
    recorded_to_ = e;
}

bool FastMatcher::first_long_run_position(std::size_t p, std::size_t &q) {
    const std::uint8_t b = input_[p];
    const std::vector<Run> &runs = runs_[b];
    std::size_t &first = first_run_[b];
    const std::size_t w = window_start(p);
    // A run's long-run positions are [start, end - kLongRun]; windows only move forward.
    while (first < runs.size() && runs[first].end < w + kLongRun)
        first++;
    if (first == runs.size())
        return false;
    q = std::max<std::size_t>(runs[first].start, w);
    return q < p;
}

// See the class comment: each earlier long run of p's value offers its first position in the
// window, matching the smaller of its run and r, and, when its run reaches r, the position whose
// run is exactly r, which may match on past the run. p's own run offers its first position, whose
// run is longer than p's. Only candidates reaching at_least count; the one byte past the best so
// far turns most of them away before their bytes past the run are compared.
bool FastMatcher::find_in_runs(std::size_t p, std::size_t r, std::size_t cap, std::size_t at_least,
                               std::size_t &offset, std::size_t &length) {
    assert(r >= kLongRun && r <= cap && at_least >= kMinMatch);
    std::size_t q;
    if (!first_long_run_position(p, q))
        return false;
    const std::vector<Run> &runs = runs_[input_[p]];
    const std::size_t w = window_start(p);
    std::size_t best = at_least - 1, at = 0;
    for (std::size_t i = first_run_[input_[p]]; i < runs.size() && best < cap; i++) {
        const std::size_t start = std::max<std::size_t>(runs[i].start, w), end = runs[i].end;
        if (start >= p)
            break;
        if (end > p) { // p's own run
            if (r > best) {
                best = r;
                at = start;
            }
            break;
        }
        const std::size_t n = end - start;
        if (n < r) {
            if (n > best) {
                best = n;
                at = start;
            }
            continue;
        }
        if (r > best) {
            best = r;
            at = start;
        }
        if (r < cap && input_[end + (best - r)] == input_[p + best]) {
            const std::size_t longer = r + common_length(end, p + r, cap - r);
            if (longer > best) {
                best = longer;
                at = end - r;
            }
        }
    }
    if (best >= at_least) {
        offset = at;
        length = best;
    }
    return true;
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
template <std::size_t K>
bool FastMatcher::walk(WindowChains<K> &level, std::uint32_t h, std::size_t p, std::size_t cap,
                       std::size_t max_steps, std::size_t &best, std::size_t &offset) {
    std::uint32_t q, last;
    if (!level.chain(h, window_start(p), q, last))
        return true;
    for (std::size_t steps = 1;; steps++) {
        if (steps > max_steps)
            return false;
        // A candidate can only be strictly longer if it agrees one byte past the current best.
        if (input_[q + best] == input_[p + best]) {
            const std::size_t n = common_length(q, p, cap);
            if (n > best) {
                best = n;
                offset = q;
                if (best == cap)
                    return true;
            }
        }
        if (q == last)
            return true;
        q = level.next(q);
    }
}

[[gnu::always_inline]] inline void FastMatcher::find_in_chains(std::size_t p, std::uint64_t word,
                                                               std::size_t cap, std::size_t at_least,
                                                               std::size_t &offset, std::size_t &length) {
    const bool long_current = p < long_expires_;
    const std::uint32_t short_hash = short_.hash(word);
    // The next search is often at p + 1 (after a literal, or for the one-step look-ahead), and
    // inserts p first: the buckets both need are asked for now so that they are at hand by then.
    if (p + 9 <= size_) {
        std::uint64_t next_word;
        std::memcpy(&next_word, input_ + p + 1, 8);
        short_.prefetch(short_.hash(next_word));
        if (long_current)
            long_.prefetch(long_.hash(word));
    }
    // Positions without any 3-byte match are common; they need no longer level either.
    std::uint32_t oldest, newest;
    if (!short_.chain(short_hash, window_start(p), oldest, newest))
        return;
    // Starting the walks at at_least - 1 lets the one-byte test past the best so far turn away
    // every candidate that cannot reach at_least, before any comparison of whole words.
    std::size_t best = at_least - 1;
    if (!(long_current && long_chain_[short_hash])) {
        if (walk(short_, short_hash, p, cap, kShortChain, best, offset)) {
            if (best >= at_least)
                length = best;
            return;
        }
        offset = 0;
        if (!long_current) {
            std::fill(long_chain_.begin(), long_chain_.end(), false);
            insert_up_to<false, true>(p, long_inserted_to_);
        }
        long_chain_[short_hash] = true;
    }
    long_expires_ = p + kWindow;
    if (cap >= kLongKey) {
        const std::size_t need = std::max(kLongKey, at_least);
        best = need - 1;
        walk(long_, long_.hash(word), p, cap, SIZE_MAX, best, offset);
        if (best >= need) {
            length = best;
            return;
        }
        // Nothing here reaches need: with at_least at or above the key nothing reaches at_least
        // at all, and otherwise nothing reaches the key, which bounds the short level's walk.
        cap = kLongKey - 1;
        if (cap < at_least)
            return;
    }
    best = at_least - 1;
    walk(short_, short_hash, p, cap, SIZE_MAX, best, offset);
    if (best >= at_least)
        length = best;
}

void FastMatcher::find(std::size_t p, std::size_t &offset, std::size_t &length, std::size_t at_least) {
    assert(at_least >= kMinMatch);
    offset = 0;
    length = 0;
    // While the long level is current both levels have every position before the last search.
    const bool long_current = p < long_expires_;
    if (long_current) {
        assert(long_inserted_to_ == short_inserted_to_);
        insert_up_to<true, true>(p, short_inserted_to_);
        long_inserted_to_ = short_inserted_to_;
    } else {
        insert_up_to<true, false>(p, short_inserted_to_);
    }
    std::size_t cap = std::min(size_ - p, kMaxMatch);
    if (cap < at_least)
        return;
    const std::uint64_t word = word_at(p);
    // Most positions do not start with three equal bytes: only the chains can hold their matches.
    if (!starts_run(word)) {
        find_in_chains(p, word, cap, at_least, offset, length);
        return;
    }
    if (p + kLongRun > size_ || !starts_long_run(word)) {
        find_in_chains(p, word, cap, at_least, offset, length);
        std::size_t r = 3;
        while (r < kLongRun && r < cap && input_[p + r] == input_[p])
            r++;
        add_long_run_candidate(p, std::min(r, cap), at_least, offset, length);
        return;
    }
    note_run(p);
    const std::size_t r = std::min<std::size_t>(runs_[input_[p]].back().end - p, cap);
    if (r >= kLongRun) {
        // Any long-run candidate matches at least kLongRun bytes; positions in the chains, whose
        // runs are shorter, cannot match more than their run.
        if (find_in_runs(p, r, cap, at_least, offset, length))
            return;
        // No long-run position in the window: the chains hold every candidate.
        find_in_chains(p, word, cap, at_least, offset, length);
        return;
    }
    find_in_chains(p, word, cap, at_least, offset, length);
    add_long_run_candidate(p, r, at_least, offset, length);
}

// A run r shorter than kLongRun matches every long-run position of its value by exactly r bytes,
// and those positions are not in the chains: the farthest back of them competes with the chains'
// match.
void FastMatcher::add_long_run_candidate(std::size_t p, std::size_t r, std::size_t at_least,
                                         std::size_t &offset, std::size_t &length) {
    assert(r < kLongRun);
    std::size_t q;
    if (r >= at_least && r >= length && first_long_run_position(p, q) && (r > length || q < offset)) {
        offset = q;
        length = r;
    }
}

} // namespace krimpa
