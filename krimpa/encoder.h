// The encoder: longest match with a one-step lazy rule, into flag words, links and bytes.
#pragma once

#include "krimpa/container.h"

#include <cstddef>
#include <cstdint>

namespace krimpa {

// Encodes the whole input with the fast matcher. The input must not exceed kMaxInput bytes.
Encoding compress_buffer(const std::uint8_t *input, std::size_t size);

// The same encoding driven by the literal reference search (slow; for tests and the benchmark).
Encoding compress_buffer_reference(const std::uint8_t *input, std::size_t size);

} // namespace krimpa
