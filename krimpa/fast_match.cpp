#include "krimpa/fast_match.h"

#include "krimpa/container.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace krimpa {

FastMatcher::FastMatcher(const std::uint8_t *input, std::size_t size)
    : input_(input), size_(size), oldest_(std::size_t{1} << kHashBits, kNone),
      newest_(std::size_t{1} << kHashBits, kNone), next_(kRing, kNone) {}

std::uint32_t FastMatcher::hash_at(std::size_t q) const {
    const std::uint32_t key =
        std::uint32_t{input_[q]} << 16 | std::uint32_t{input_[q + 1]} << 8 | input_[q + 2];
    return (key * 2654435761u) >> (32 - kHashBits);
}

void FastMatcher::insert(std::size_t q) {
    if (q + kMinMatch > size_)
        return;
    const std::uint32_t h = hash_at(q);
    next_[q & (kRing - 1)] = kNone;
    if (newest_[h] == kNone)
        oldest_[h] = static_cast<std::uint32_t>(q);
    else
        next_[newest_[h] & (kRing - 1)] = static_cast<std::uint32_t>(q);
    newest_[h] = static_cast<std::uint32_t>(q);
}

// Positions leave in the order they came, so the one leaving is always its bucket's oldest.
void FastMatcher::remove(std::size_t q) {
    if (q + kMinMatch > size_)
        return;
    const std::uint32_t h = hash_at(q);
    oldest_[h] = next_[q & (kRing - 1)];
    if (oldest_[h] == kNone)
        newest_[h] = kNone;
}

void FastMatcher::reset(std::size_t start) {
    std::fill(oldest_.begin(), oldest_.end(), kNone);
    std::fill(newest_.begin(), newest_.end(), kNone);
    inserted_to_ = removed_to_ = start;
}

void FastMatcher::slide_to(std::size_t p) {
    const std::size_t w = p > kWindow ? p - kWindow : 0;
    if (w > inserted_to_)
        reset(w); // a jump past the whole window: nothing inserted so far is still in it
    // Remove before inserting so a ring slot is never reused while its old owner is listed.
    for (; removed_to_ < w; removed_to_++)
        remove(removed_to_);
    for (; inserted_to_ < p; inserted_to_++)
        insert(inserted_to_);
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
    const std::size_t limit = std::min(size_ - p, kMaxMatch);
    if (limit < kMinMatch)
        return;
    std::size_t best = kMinMatch - 1;
    for (std::uint32_t q = oldest_[hash_at(p)]; q != kNone; q = next_[q & (kRing - 1)]) {
        // A candidate can only be strictly longer if it agrees one byte past the current best.
        if (input_[q + best] != input_[p + best])
            continue;
        const std::size_t n = common_length(q, p, limit);
        if (n <= best)
            continue;
        best = n;
        offset = q;
        if (best == limit)
            break;
    }
    if (best >= kMinMatch)
        length = best;
}

} // namespace krimpa
