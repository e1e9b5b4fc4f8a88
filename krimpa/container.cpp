/*
 * Turns a filled Encoding into the container's bytes. The head is built first, its offsets
 * computed from the flag and link counts, and serialize appends the byte stream to it.
 */
#include "krimpa/container.h"

namespace krimpa {

void put_be32(std::vector<std::uint8_t> &out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void put_be16(std::vector<std::uint8_t> &out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

std::vector<std::uint8_t> serialize_head(const Encoding &enc) {
    std::vector<std::uint8_t> out;
    // The total less the byte stream is exactly the head's size, so the appends below never
    // reallocate.
    out.reserve(enc.container_size() - enc.bytes.size());
    // Offsets count from the start of the container: 2 flag words and 3 links put the links at 16
    // + 8 = 24 and the bytes at 24 + 6 = 30.
    const std::uint32_t link_offset = static_cast<std::uint32_t>(kHeaderSize + 4 * enc.flags.size());
    const std::uint32_t byte_offset = static_cast<std::uint32_t>(link_offset + 2 * enc.links.size());
    put_be32(out, kMagic);
    put_be32(out, enc.input_size);
    put_be32(out, link_offset);
    put_be32(out, byte_offset);
    for (std::uint32_t word : enc.flags)
        put_be32(out, word);
    for (std::uint16_t link : enc.links)
        put_be16(out, link);
    return out;
}

std::vector<std::uint8_t> serialize(const Encoding &enc) {
    std::vector<std::uint8_t> out = serialize_head(enc);
    out.insert(out.end(), enc.bytes.begin(), enc.bytes.end());
    return out;
}

} // namespace krimpa
