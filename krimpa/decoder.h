// Decoder for the container, strict about damage: it never reads outside the given bytes and
// never allocates more than the container could possibly describe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace krimpa {

// Fills out with the uncompressed data and returns true, or returns false and sets problem to a
// short description of the damage.
bool decode_container(const std::uint8_t *data, std::size_t size, std::vector<std::uint8_t> &out,
                      std::string &problem);

} // namespace krimpa
