#include "krimpa/fast_match.h"

#include "krimpa/container.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace krimpa {

WindowChains::WindowChains(const std::uint8_t *input, std::size_t size, std::size_t key_length)
    : input_(input), size_(size), key_length_(key_length), oldest_(std::size_t{1} << kHashBits, kNone),
      newest_(std::size_t{1} << kHashBits, kNone), next_(kRing, kNone) {
    // The bytes a copy of key_length_ bytes fills: the low ones on a little-endian machine.
    if (key_length >= 8)
        key_mask_ = ~0ull;
    else if constexpr (std::endian::native == std::endian::little)
        key_mask_ = (1ull << (8 * key_length)) - 1;
    else
        key_mask_ = ~0ull << (8 * (8 - key_length));
}

// Keys of up to 8 bytes; callers only hash positions with key_length_ bytes left. The masked
// eight-byte load and the short copy near the end give the same value for the same key bytes.
std::uint32_t WindowChains::hash_at(std::size_t q) const {
    std::uint64_t key = 0;
    if (q + 8 <= size_) {
        std::memcpy(&key, input_ + q, 8);
        key &= key_mask_;
    } else {
        std::memcpy(&key, input_ + q, key_length_);
    }
    return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits));
}

void WindowChains::insert(std::size_t q) {
    if (q + key_length_ > size_)
        return;
    const std::uint32_t h = hash_at(q);
    next_[q & (kRing - 1)] = kNone;
    if (newest_[h] == kNone)
        oldest_[h] = static_cast<std::uint32_t>(q);
    else
        next_[newest_[h] & (kRing - 1)] = static_cast<std::uint32_t>(q);
    newest_[h] = static_cast<std::uint32_t>(q);
}

void WindowChains::remove(std::size_t q) {
    if (q + key_length_ > size_)
        return;
    const std::uint32_t h = hash_at(q);
    oldest_[h] = next_[q & (kRing - 1)];
    if (oldest_[h] == kNone)
        newest_[h] = kNone;
}

void WindowChains::clear() {
    std::fill(oldest_.begin(), oldest_.end(), kNone);
    std::fill(newest_.begin(), newest_.end(), kNone);
}

FastMatcher::FastMatcher(const std::uint8_t *input, std::size_t size)
    : input_(input),
      size_(size), levels_{WindowChains(input, size, 8), WindowChains(input, size, kMinMatch)} {}

void FastMatcher::slide_to(std::size_t p) {
    const std::size_t w = p > kWindow ? p - kWindow : 0;
    if (w > inserted_to_) {
        // A jump past the whole window: nothing inserted so far is still in it.
        for (auto &level : levels_)
            level.clear();
        inserted_to_ = removed_to_ = w;
    }
    // Remove before inserting so a ring slot is never reused while its old owner is listed.
    for (; removed_to_ < w; removed_to_++)
        for (auto &level : levels_)
            level.remove(removed_to_);
    for (; inserted_to_ < p; inserted_to_++)
        for (auto &level : levels_)
            level.insert(inserted_to_);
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
    std::size_t cap = std::min(size_ - p, kMaxMatch);
    for (const auto &level : levels_) {
        const std::size_t key = level.key_length();
        if (cap < key)
            continue;
        std::size_t best = key - 1;
        for (std::uint32_t q = level.oldest_like(p); q != WindowChains::kNone; q = level.next(q)) {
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
