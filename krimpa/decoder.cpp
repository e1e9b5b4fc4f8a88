/*
 * Validates a container and expands it. The header yields three areas, each read through its own
 * cursor, and the flag bits choose between copying a literal from the byte stream and repeating
 * earlier output through a link. Any failed check stores a message and ends the decode with false.
 */
#include "krimpa/decoder.h"

#include "krimpa/container.h"

namespace krimpa {
namespace {

std::uint32_t get_be32(const std::uint8_t *p) {
    // Widening before the shift matters: a byte promoted to int could overflow when shifted by 24.
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Reads one area of the container; every read is checked against the area's end.
struct Cursor {
    const std::uint8_t *data;
    // Both at and end are offsets from data, and at never passes end.
    std::size_t at;
    std::size_t end;
    bool take(std::size_t n) {
        // Comparing what remains, rather than at + n, cannot wrap around.
        if (end - at < n)
            return false;
        at += n;
        return true;
    }
};

bool fail(std::string &problem, const char *text) {
    problem = text;
    return false;
}

} // namespace

bool check_header(const std::uint8_t *data, std::size_t available, std::uint64_t file_size,
                  std::string &problem) {
    // The fields below are read from data, so 16 bytes must really be there, whatever file_size
    // says.
    if (available < kHeaderSize || file_size < kHeaderSize)
        return fail(problem, "shorter than the 16-byte header");
    if (data[0] != 'Y' || data[1] != 'a' || data[2] != 'y' || data[3] != '0')
        return fail(problem, "no Yay0 magic");
    const std::uint32_t total = get_be32(data + 4);
    const std::uint32_t link_offset = get_be32(data + 8);
    const std::uint32_t byte_offset = get_be32(data + 12);
    if (link_offset < kHeaderSize || byte_offset < link_offset || byte_offset > file_size)
        return fail(problem, "area offsets out of order or beyond the file");
    // Each flag bit yields at most 273 bytes; a larger size cannot be real, so it is refused
    // before anything is allocated for it.
    const std::uint64_t flag_words = (link_offset - kHeaderSize) / 4;
    // With link_offset 20 there is one flag word, so at most 32 * 273 = 8736 bytes are accepted.
    // The product is computed in 64 bits.
    if (total > flag_words * 32 * kMaxMatch)
        return fail(problem, "uncompressed size larger than the flags can describe");
    return true;
}

bool decode_container(const std::uint8_t *data, std::size_t size, std::vector<std::uint8_t> &out,
                      std::string &problem) {
    // A failure midway leaves the bytes decoded so far in out, so its content counts only after
    // true.
    out.clear();
    if (!check_header(data, size, size, problem))
        return false;
    const std::uint32_t total = get_be32(data + 4);
    const std::uint32_t link_offset = get_be32(data + 8);
    const std::uint32_t byte_offset = get_be32(data + 12);

    Cursor flags{data, kHeaderSize, link_offset};
    Cursor links{data, link_offset, byte_offset};
    Cursor bytes{data, byte_offset, size};
    out.reserve(total);
    std::uint32_t word = 0;
    int bits_left = 0;
    while (out.size() < total) {
        if (bits_left == 0) {
            if (!flags.take(4))
                return fail(problem, "flag words run out");
            // The cursor has already moved past the word, hence the step back by 4.
            word = get_be32(data + flags.at - 4);
            bits_left = 32;
        }
        // Flags are used from the top bit down: 1 means a literal, 0 a reference.
        const bool is_literal = (word & 0x80000000u) != 0;
        word <<= 1;
        bits_left--;
        if (is_literal) {
            if (!bytes.take(1))
                return fail(problem, "byte stream runs out");
            out.push_back(data[bytes.at - 1]);
            continue;
        }
        if (!links.take(2))
            return fail(problem, "links run out");
        const unsigned link = unsigned{data[links.at - 2]} << 8 | data[links.at - 1];
        // The low 12 bits hold distance - 1 and the top four length - 2: link 0x1004 copies 3
        // bytes from 5 back.
        const std::size_t distance = (link & 0xFFF) + 1;
        std::size_t length = (link >> 12) + 2;
        // A zero top nibble means the length is in the byte stream instead, giving 18 to 273.
        if (length == 2) {
            if (!bytes.take(1))
                return fail(problem, "byte stream runs out");
            length = std::size_t{data[bytes.at - 1]} + 18;
        }
        if (distance > out.size())
            return fail(problem, "reference before the start of the data");
        // The loop condition keeps total above out.size(), so this subtraction cannot wrap.
        if (length > total - out.size())
            return fail(problem, "reference past the end of the data");
        // Byte by byte: the source may overlap the bytes being produced.
        for (std::size_t i = 0; i < length; i++)
            out.push_back(out[out.size() - distance]);
    }
    return true;
}

} // namespace krimpa
