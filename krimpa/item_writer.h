// Appends items to the three areas of an encoding: every encoder writes through this one piece,
// so the flag-word bookkeeping exists once.
#pragma once

#include "krimpa/container.h"

#include <cassert>
#include <cstddef>
#include <cstdint>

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
