// Appends items to the three areas of an encoding: every encoder writes through this one piece,
// so the flag-word bookkeeping exists once.
#pragma once

#include "krimpa/container.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace krimpa {

// The flag word in progress is always the last one; a word is begun (as 0) only when the previous
// one is full, so a begun word that never got a bit is the only one that must be dropped at the end.
class ItemWriter {
public:
    // Reserved once for the most the input can need (every byte a literal; a link per 3 bytes;
    // an extra length byte per 18), so the areas never move while they grow. Reserved pages the
    // encoder does not reach are never touched.
    ItemWriter(Encoding &enc, std::size_t size) : enc_(enc) {
        enc_.input_size = static_cast<std::uint32_t>(size);
        enc_.flags.reserve(size / 32 + 1);
        enc_.links.reserve(size / 3 + 1);
        enc_.bytes.reserve(size + size / 18 + 1);
        use_large_pages(enc_.flags);
        use_large_pages(enc_.links);
        use_large_pages(enc_.bytes);
        enc_.flags.push_back(0);
    }

    void literal(std::uint8_t byte) {
        enc_.flags.back() |= mask_;
        enc_.bytes.push_back(byte);
        advance();
    }

    void reference(std::size_t distance_minus_one, std::size_t length) {
        assert(distance_minus_one < kWindow && length >= kMinMatch && length <= kMaxMatch);
        if (length < 18) {
            enc_.links.push_back(static_cast<std::uint16_t>((length - 2) << 12 | distance_minus_one));
        } else {
            enc_.links.push_back(static_cast<std::uint16_t>(distance_minus_one));
            enc_.bytes.push_back(static_cast<std::uint8_t>(length - 18));
        }
        advance();
    }

    void finish() {
        if (mask_ == 0x80000000u)
            enc_.flags.pop_back();
    }

private:
    // Megabytes of output fault in a page at a time, and on some hosts a fault costs as much as
    // compressing a few kilobytes. Large pages, where the system offers them, need far fewer.
    template <class T> static void use_large_pages([[maybe_unused]] std::vector<T> &area) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        constexpr std::uintptr_t kLarge = std::uintptr_t{1} << 21;
        const auto begin = reinterpret_cast<std::uintptr_t>(area.data());
        const std::uintptr_t end = begin + area.capacity() * sizeof(T);
        const std::uintptr_t first = (begin + kLarge - 1) & ~(kLarge - 1);
        const std::uintptr_t last = end & ~(kLarge - 1);
        if (first < last)
            madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#endif
    }

    void advance() {
        mask_ >>= 1;
        if (mask_ != 0)
            return;
        mask_ = 0x80000000u;
        enc_.flags.push_back(0);
    }

    Encoding &enc_;
    std::uint32_t mask_ = 0x80000000u;
};

} // namespace krimpa
