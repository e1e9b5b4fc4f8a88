// The smallest-output encoder: the cheapest sequence of items for the whole input under the
// container's costs, in the same container the default encoder writes.
#pragma once

#include "krimpa/container.h"

#include <cstddef>
#include <cstdint>

namespace krimpa {

// What each item costs in the container, in bits: its flag bit, plus a byte for a literal, a
// two-byte link for a reference, and one more byte for a reference longer than 17 bytes.
inline constexpr std::uint32_t kLiteralBits = 1 + 8;
inline constexpr std::uint32_t kShortReferenceBits = 1 + 16;
inline constexpr std::uint32_t kLongReferenceBits = 1 + 16 + 8;
inline constexpr std::size_t kLongestShortReference = 17;

// The encoding with the fewest bits (encoding_bits). The input must not exceed kMaxInput bytes.
Encoding optimal_parse(const std::uint8_t *input, std::size_t size);

// The smaller of optimal_parse and compress_buffer. Flag words round the item count up to a
// multiple of 32, which bits alone do not see, so the default encoding can, rarely, be a few
// bytes smaller; -best output is thus never larger than the default's.
Encoding compress_buffer_best(const std::uint8_t *input, std::size_t size);

// An encoding's cost as the parse counts it: one flag bit per item plus its link and bytes.
std::uint64_t encoding_bits(const Encoding &enc);

} // namespace krimpa
