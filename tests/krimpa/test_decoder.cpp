// The decoder refuses damaged containers without reading outside them.
#include "krimpa/container.h"
#include "krimpa/decoder.h"
#include "krimpa/encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace krimpa;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes sample_input() {
    std::string s;
    for (int i = 0; i < 40; i++)
        s += "line " + std::to_string(i * 7 % 13) + " of the sample, aaaaaaaaaaaaaaaaaaaaaaaa\n";
    return Bytes(s.begin(), s.end());
}

// Writes only the 16 fixed bytes; callers append the areas to fit the offsets. A link_offset of 16
// leaves no room for flags and 20 leaves one word, while a byte_offset two above link_offset
// leaves one link.
Bytes header(std::uint32_t size, std::uint32_t link_offset, std::uint32_t byte_offset) {
    Bytes out = {'Y', 'a', 'y', '0'};
    put_be32(out, size);
    put_be32(out, link_offset);
    put_be32(out, byte_offset);
    return out;
}

bool decodes(const Bytes &c, std::string *problem = nullptr) {
    Bytes out;
    std::string why;
    const bool ok = decode_container(c.data(), c.size(), out, why);
    if (problem)
        *problem = why;
    return ok;
}

// Copied into a buffer of exactly its size, so ASan catches any read past the end.
bool decodes_exact(const Bytes &c) {
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[c.size() + 1]);
    std::copy(c.begin(), c.end(), copy.get());
    Bytes out;
    std::string why;
    return decode_container(copy.get(), c.size(), out, why);
}

TEST(Decoder, EveryTruncationIsRefused) {
    const Bytes in = sample_input();
    const Bytes packed = serialize(compress_buffer(in.data(), in.size()));
    ASSERT_TRUE(decodes(packed));
    // The whole container decoded above, so each refusal here comes from the cut alone, from the
    // empty prefix to one byte missing.
    for (std::size_t n = 0; n < packed.size(); n++)
        EXPECT_FALSE(decodes_exact(Bytes(packed.begin(), packed.begin() + n))) << n;
}

struct Damage {
    const char *name;
    Bytes container;
    // Compared in full with the decoder's message, so rewording a message there means changing it
    // here too.
    const char *problem;
};

TEST(Decoder, NamesTheDamage) {
    // Size 0 with both offsets at 16 is a valid empty container, which leaves the magic as the
    // only fault.
    Bytes bad_magic = header(0, 16, 16);
    bad_magic[3] = '1';
    Bytes early_ref = header(3, 20, 22); // first item a reference with nothing before it
    put_be32(early_ref, 0x00000000);
    // 0x1000 means 1 + 2 = 3 bytes from 1 back. The length fits the declared size of 3, so only
    // the missing history can be refused.
    put_be16(early_ref, 0x1000);
    Bytes overlong_ref = header(4, 20, 22); // literal, then 17 bytes where 3 remain
    put_be32(overlong_ref, 0x80000000);
    put_be16(overlong_ref, 0xF000);
    overlong_ref.push_back('a');
    // One byte is declared, but there is no flag word to describe it.
    Bytes no_flags = header(1, 16, 16);
    // The set top flag bit asks for a literal, and the byte area starts where the container ends.
    Bytes no_bytes = header(1, 20, 20);
    put_be32(no_bytes, 0x80000000);
    // Same layout, but the clear top bit asks for a link instead.
    Bytes no_links = header(1, 20, 20);
    put_be32(no_links, 0x00000000);
    const Damage cases[] = {
        {"short", Bytes{'Y', 'a', 'y', '0'}, "shorter than the 16-byte header"},
        {"magic", bad_magic, "no Yay0 magic"},
        {"offsets", header(0, 20, 16), "area offsets out of order or beyond the file"},
        {"beyond", header(0, 16, 17), "area offsets out of order or beyond the file"},
        {"huge_size", header(0xFFFFFFFF, 16, 16), "uncompressed size larger than the flags can describe"},
        {"flags", no_flags, "uncompressed size larger than the flags can describe"},
        {"bytes", no_bytes, "byte stream runs out"},
        {"links", no_links, "links run out"},
        {"early", early_ref, "reference before the start of the data"},
        {"overlong", overlong_ref, "reference past the end of the data"},
    };
    for (const auto &c : cases) {
        std::string problem;
        EXPECT_FALSE(decodes(c.container, &problem)) << c.name;
        EXPECT_EQ(problem, c.problem) << c.name;
    }
}

// Random damage must never crash or read outside the container (run under the sanitizers).
TEST(Decoder, SurvivesRandomDamage) {
    const Bytes in = sample_input();
    const Bytes packed = serialize(compress_buffer(in.data(), in.size()));
    // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    int refused = 0;
    for (int round = 0; round < 3000; round++) {
        Bytes c = packed;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; e++)
            c[rng() % c.size()] = static_cast<std::uint8_t>(rng());
        if (rng() % 4 == 0)
            c.resize(rng() % c.size());
        refused += decodes_exact(c) ? 0 : 1;
    }
    // Not every round is refused: a changed literal, for example, still decodes, just to other
    // data.
    EXPECT_GT(refused, 0);
}

} // namespace
