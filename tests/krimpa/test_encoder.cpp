// Exact container bytes for the edge cases of the format, from both matchers.
#include "krimpa/container.h"
#include "krimpa/encoder.h"
#include "krimpa/fast_match.h"
#include "krimpa/reference_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace krimpa;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const std::string &s) {
    return Bytes(s.begin(), s.end());
}

// The container we expect, assembled from its parts so the cases read like the format.
Bytes container(std::uint32_t size, std::vector<std::uint32_t> flags, std::vector<std::uint16_t> links,
                const Bytes &stream) {
    Bytes out = {'Y', 'a', 'y', '0'};
    const std::uint32_t link_offset = 16 + 4 * flags.size();
    put_be32(out, size);
    put_be32(out, link_offset);
    put_be32(out, link_offset + 2 * links.size());
    for (auto w : flags)
        put_be32(out, w);
    for (auto l : links)
        put_be16(out, l);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

struct Case {
    const char *name;
    Bytes input;
    Bytes expected;
};

Bytes counting(int n) {
    Bytes b;
    for (int i = 0; i < n; i++)
        b.push_back(static_cast<std::uint8_t>(i));
    return b;
}

std::vector<Case> edge_cases() {
    const std::string a300(300, 'a'), a1000(1000, 'a');
    return {
        {"empty", {}, container(0, {}, {}, {})},
        {"two_bytes", bytes_of("ab"), container(2, {0xC0000000}, {}, bytes_of("ab"))},
        {"twenty_a", bytes_of(std::string(20, 'a')), container(20, {0x80000000}, {0x0000}, {'a', 0x01})},
        {"abc_thrice", bytes_of("abcabcabc"), container(9, {0xE0000000}, {0x4002}, bytes_of("abc"))},
        // Equal lengths: the farthest match back wins, so the second reference reaches distance 274.
        {"three_hundred_a", bytes_of(a300),
         container(300, {0x80000000}, {0x0000, 0x0111}, {'a', 0xFF, 0x08})},
        {"lazy", bytes_of("abcbabbabcba"), container(12, {0xFE000000}, {0x3006}, bytes_of("abcbabb"))},
        {"short_tail", bytes_of("abcdab"), container(6, {0xFC000000}, {}, bytes_of("abcdab"))},
        // Longest short link (17) and shortest long one (18).
        {"length_17", bytes_of(std::string(18, 'a')), container(18, {0x80000000}, {0xF000}, {'a'})},
        {"length_18", bytes_of(std::string(19, 'a')), container(19, {0x80000000}, {0x0000}, {'a', 0x00})},
        {"long_run", bytes_of(a1000),
         container(1000, {0x80000000}, {0x0000, 0x0111, 0x0222, 0x0333}, {'a', 0xFF, 0xFF, 0xFF, 180 - 18})},
        // 32 items fill exactly one flag word; a 33rd begins the next.
        {"one_full_word", counting(32), container(32, {0xFFFFFFFF}, {}, counting(32))},
        {"second_word", counting(40), container(40, {0xFFFFFFFF, 0xFF000000}, {}, counting(40))},
    };
}

void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

class EdgeCase : public ::testing::TestWithParam<Case> {};

TEST_P(EdgeCase, FastMatcherGivesExactBytes) {
    const Case &c = GetParam();
    const Encoding enc = compress_buffer(c.input.data(), c.input.size());
    EXPECT_EQ(serialize(enc), c.expected);
    EXPECT_EQ(enc.container_size(), c.expected.size());
}

TEST_P(EdgeCase, ReferenceGivesExactBytes) {
    const Case &c = GetParam();
    EXPECT_EQ(serialize(compress_buffer_reference(c.input.data(), c.input.size())), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Format, EdgeCase, ::testing::ValuesIn(edge_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// A match exactly 4096 bytes back is in the window; 4097 back is not.
TEST(Window, EndsAt4096BytesBack) {
    Bytes in;
    std::uint32_t seed = 12345;
    const auto filler = [&] {
        seed = seed * 1103515245 + 12345;
        return static_cast<std::uint8_t>(0x80 | (seed >> 16));
    };
    in = {'x', 'y', 'z'};
    while (in.size() < 4096)
        in.push_back(filler());
    in.insert(in.end(), {'x', 'y', 'z', '!'});
    in.push_back('x'); // position 4100: "xyz" at 4096 is 4 back, at 0 is 4100 back
    in.insert(in.end(), {'y', 'z', '?'});

    for (std::size_t p : {std::size_t{4096}, std::size_t{4100}}) {
        std::size_t ref_off, ref_len;
        find_longest_match(in.data(), p, in.size(), ref_off, ref_len);
        FastMatcher fast(in.data(), in.size());
        std::size_t off, len;
        fast.find(p, off, len);
        EXPECT_EQ(ref_len, 3u) << p;
        EXPECT_EQ(ref_off, p == 4096 ? 0u : 4096u) << p;
        EXPECT_EQ(off, ref_off) << p;
        EXPECT_EQ(len, ref_len) << p;
    }
}

// Every reference of a long run stays within the window and the run needs one literal only.
TEST(Window, LongRunUsesFullWindow) {
    const Bytes in(20000, 0);
    const Encoding enc = compress_buffer(in.data(), in.size());
    EXPECT_EQ(enc.flags[0] >> 31, 1u);
    ASSERT_EQ(enc.links.size(), (20000 - 1 + 272) / 273);
    EXPECT_EQ(enc.links.back(), 0x0FFF);
}

TEST(PatternSearch, FindsFirstOccurrence) {
    const std::string text = "xxabcabdabcabdzz";
    const std::string pat = "abcabd";
    const auto *t = reinterpret_cast<const std::uint8_t *>(text.data());
    const auto *p = reinterpret_cast<const std::uint8_t *>(pat.data());
    EXPECT_EQ(find_pattern(p, pat.size(), t, text.size()), 2u);
    EXPECT_EQ(find_pattern(p, pat.size(), t, 3), 3u); // text shorter than the pattern
    std::size_t skip[256];
    build_skip_table(p, pat.size(), skip);
    EXPECT_EQ(skip['a'], 2u);
    EXPECT_EQ(skip['d'], 0u);
    EXPECT_EQ(skip['q'], 6u);
}

} // namespace
