// The compressed container: a 16-byte header, then flag words, links and the byte stream, all
// numbers big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace krimpa {

inline constexpr std::size_t kWindow = 4096;  // farthest distance a link can reach
inline constexpr std::size_t kMinMatch = 3;   // shortest reference worth a link
inline constexpr std::size_t kMaxMatch = 273; // 18 + 255, the longest length a link plus one byte holds
inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::uint32_t kMagic = 0x59617930; // "Yay0"
// The size field is 32 bits wide, so larger inputs cannot be described.
inline constexpr std::uint64_t kMaxInput = 0xFFFFFFFFu;

// The three areas as the encoder fills them.
struct Encoding {
    std::uint32_t input_size = 0;
    std::vector<std::uint32_t> flags;
    std::vector<std::uint16_t> links;
    std::vector<std::uint8_t> bytes;

    std::size_t container_size() const {
        return kHeaderSize + 4 * flags.size() + 2 * links.size() + bytes.size();
    }
};

void put_be32(std::vector<std::uint8_t> &out, std::uint32_t value);
void put_be16(std::vector<std::uint8_t> &out, std::uint16_t value);

// The whole container file, header first.
std::vector<std::uint8_t> serialize(const Encoding &enc);
// Everything before the byte stream, which can then be written straight from enc.bytes.
std::vector<std::uint8_t> serialize_head(const Encoding &enc);

} // namespace krimpa
