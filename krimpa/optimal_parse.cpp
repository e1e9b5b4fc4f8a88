#include "krimpa/optimal_parse.h"

#include "krimpa/encoder.h"
#include "krimpa/fast_match.h"
#include "krimpa/item_writer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <vector>

namespace krimpa {
namespace {

// A reference's cost depends on its length only, never on its distance, and every prefix of
// three bytes or more of a match is itself a match at the same distance. The longest match at a
// position (with its distance) therefore stands for every reference that can start there, and a
// shortest path over positions, taking at each one a literal or any of those lengths, is the
// cheapest parse of the whole input.
//
// Costs are kept modulo 2^32: two costs that are ever compared belong to positions at most 273
// apart, and the cheapest encoding from p is at most 9 bits per byte dearer than the one from a
// later position, so their true difference is far below 2^31 and the signed difference of the
// stored values is exact. This keeps four bytes per position for inputs of any size.
bool cheaper(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b) < 0;
}

bool not_dearer(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b) <= 0;
}

struct Parse {
    // Before the search: the longest match length at each position (0 when below 3). After it:
    // the length of the item the cheapest parse takes there (1 for a literal).
    std::vector<std::uint16_t> length;
    std::vector<std::uint16_t> distance_minus_one; // of the longest match
};

// Phase 1: the longest match at every position, found with the program's matcher. A match of
// length n at p leaves one of n - 1 at p + 1, at the same distance, so the search there only
// asks for matches of at least n bytes: every shorter candidate is turned away by its first
// test, which makes repetitive data, where matches are long, cheap. The distance of a longest
// match is free here (a reference costs the same at any distance).
void find_all_matches(const std::uint8_t *input, std::size_t size, Parse &parse) {
    parse.length.assign(size, 0);
    parse.distance_minus_one.assign(size, 0);
    FastMatcher matcher(input, size);
    std::size_t left = 0, distance_minus_one = 0; // what the match at p - 1 leaves at p
    for (std::size_t p = 0; p < size; p++) {
        std::size_t offset, length;
        matcher.find(p, offset, length, std::max(left + 1, kMinMatch));
        if (length >= kMinMatch) {
            distance_minus_one = p - offset - 1;
        } else if (left >= kMinMatch) {
            length = left;
        } else {
            left = 0;
            continue;
        }
        parse.length[p] = static_cast<std::uint16_t>(length);
        parse.distance_minus_one[p] = static_cast<std::uint16_t>(distance_minus_one);
        left = length - 1;
    }
}

// The cheapest of cost[q] over a range of references' ends [p + kFirst, p + min(longest(p),
// kFirst + kReach - 1)], for p falling one by one; used twice, for the short references (3 to 17
// bytes) and for the long ones (18 to 273). Every q takes its turn at the left as p passes
// q - kFirst. For the long ones the right end never moves right between two positions whose
// longest match reaches 18: if a match at p' < p ran past p's, its part from p on (at least 18
// bytes whenever it ends beyond p + 17) would be a longer match at p. Ends beyond it can therefore
// be dropped for good. The short ones are asked only where the longest match reaches 17, so their
// right end is always p + 17 and falls with p.
//
// Invariant: the queue holds ends in decreasing order from back (right) to front (left) with
// costs that never fall from back to front (compared as in cheaper()); an end is dropped when a
// newer one to its left costs strictly less, so among equal costs the longest reference stays at
// the back, where the cheapest one is.
template <std::size_t kReach> class CheapestEnds {
public:
    void add(std::size_t q, const std::vector<std::uint32_t> &cost) {
        while (count_ > 0 && cheaper(cost[q], cost[ring_[front_]]))
            drop_front();
        front_ = (front_ - 1) & kMask;
        ring_[front_] = static_cast<std::uint32_t>(q);
        count_++;
        // Where no match this long was asked for, ends pile up; none beyond the reach is wanted.
        while (ring_[back()] >= q + kReach)
            count_--;
        assert(count_ <= kReach);
    }

    // The cheapest end up to `last`, which must not exceed the last of the previous call.
    std::size_t cheapest(std::size_t last) {
        while (count_ > 0 && ring_[back()] > last)
            count_--;
        assert(count_ > 0);
        return ring_[back()];
    }

private:
    static constexpr std::size_t kMask = std::bit_ceil(kReach + 1) - 1;
    std::size_t back() const { return (front_ + count_ - 1) & kMask; }
    void drop_front() {
        front_ = (front_ + 1) & kMask;
        count_--;
    }

    std::uint32_t ring_[kMask + 1];
    std::size_t front_ = 0;
    std::size_t count_ = 0;
};

// Phase 2: from the end backwards, the cheapest encoding of the rest of the input from each
// position. Equal costs go to the longest item: fewer items make a faster decode.
void choose_items(std::size_t size, Parse &parse) {
    std::vector<std::uint32_t> cost(size + 1);
    cost[size] = 0;
    CheapestEnds<kLongestShortReference - kMinMatch + 1> short_ends;
    CheapestEnds<kMaxMatch - kLongestShortReference> long_ends;
    for (std::size_t p = size; p-- > 0;) {
        if (p + kMinMatch <= size)
            short_ends.add(p + kMinMatch, cost);
        if (p + kLongestShortReference + 1 <= size)
            long_ends.add(p + kLongestShortReference + 1, cost);
        std::uint32_t best = cost[p + 1] + kLiteralBits;
        std::size_t take = 1;
        const std::size_t longest = parse.length[p];
        if (longest >= kLongestShortReference) {
            // Every short length is possible: the queue has the cheapest, the longest on ties.
            const std::size_t end = short_ends.cheapest(p + kLongestShortReference);
            if (not_dearer(cost[end] + kShortReferenceBits, best)) {
                best = cost[end] + kShortReferenceBits;
                take = end - p;
            }
        } else {
            for (std::size_t n = kMinMatch; n <= longest; n++) {
                if (not_dearer(cost[p + n] + kShortReferenceBits, best)) {
                    best = cost[p + n] + kShortReferenceBits;
                    take = n;
                }
            }
        }
        if (longest > kLongestShortReference) {
            const std::size_t end = long_ends.cheapest(p + longest);
            if (not_dearer(cost[end] + kLongReferenceBits, best)) {
                best = cost[end] + kLongReferenceBits;
                take = end - p;
            }
        }
        cost[p] = best;
        parse.length[p] = static_cast<std::uint16_t>(take);
    }
}

// Phase 3: the chosen items from the start, into the container's areas.
Encoding write_items(const std::uint8_t *input, std::size_t size, const Parse &parse) {
    Encoding enc;
    ItemWriter out(enc, size);
    for (std::size_t p = 0; p < size;) {
        const std::size_t n = parse.length[p];
        if (n == 1)
            out.literal(input[p]);
        else
            out.reference(parse.distance_minus_one[p], n);
        p += n;
    }
    out.finish();
    return enc;
}

} // namespace

Encoding optimal_parse(const std::uint8_t *input, std::size_t size) {
    Parse parse;
    find_all_matches(input, size, parse);
    choose_items(size, parse);
    return write_items(input, size, parse);
}

Encoding compress_buffer_best(const std::uint8_t *input, std::size_t size) {
    Encoding best = optimal_parse(input, size);
    Encoding plain = compress_buffer(input, size);
    return plain.container_size() < best.container_size() ? plain : best;
}

std::uint64_t encoding_bits(const Encoding &enc) {
    // Literals are the set flag bits; every link is one reference.
    std::uint64_t items = enc.links.size();
    for (std::uint32_t word : enc.flags)
        items += static_cast<std::uint64_t>(std::popcount(word));
    return items + 8 * (2 * enc.links.size() + enc.bytes.size());
}

} // namespace krimpa
