// Both matchers agree at every position and the encoding round-trips, on many generated inputs.
#include "krimpa/container.h"
#include "krimpa/decoder.h"
#include "krimpa/encoder.h"
#include "krimpa/fast_match.h"
#include "krimpa/optimal_parse.h"
#include "krimpa/reference_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace krimpa;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Generated {
    std::string kind;
    Bytes data;
};

// Inputs that stress different paths of the match search: no matches, matches everywhere with
// few symbols, runs of all lengths, periods near the longest match, and word-like text.
std::vector<Generated> generate(std::mt19937 &rng) {
    std::vector<Generated> all;
    auto byte = [&](int n) { return static_cast<std::uint8_t>(rng() % n); };
    auto size = [&](std::size_t hi) { return static_cast<std::size_t>(rng() % hi); };

    for (int i = 0; i < 6; i++) {
        Bytes b(size(3000));
        for (auto &c : b)
            c = byte(256);
        all.push_back({"random", b});
    }
    for (int symbols : {2, 3, 4}) {
        Bytes b(size(2500) + 200);
        for (auto &c : b)
            c = byte(symbols);
        all.push_back({"alphabet" + std::to_string(symbols), b});
    }
    for (int i = 0; i < 4; i++) {
        Bytes b;
        const std::size_t target = size(5000) + 500;
        while (b.size() < target)
            b.insert(b.end(), size(i % 2 ? 600 : 20) + 1, byte(3));
        all.push_back({"runs", b});
    }
    for (std::size_t period : {1, 2, 3, 7, 17, 18, 19, 272, 273, 274, 300}) {
        Bytes unit(period);
        for (auto &c : unit)
            c = byte(256);
        Bytes b;
        const std::size_t target = 1500 + size(1500);
        while (b.size() < target)
            b.insert(b.end(), unit.begin(), unit.end());
        for (int k = 0; k < 3; k++) // a few damaged copies make matches stop short of the maximum
            b[size(b.size())] ^= 1;
        all.push_back({"period" + std::to_string(period), b});
    }
    static const char *words[] = {"the ", "cat ",  "sat ",       "on ", "a ",
                                  "mat ", "then ", "catalogue ", "\n",  "at "};
    for (int i = 0; i < 3; i++) {
        std::string text;
        while (text.size() < 2000 + 1000 * static_cast<std::size_t>(i))
            text += words[rng() % 10];
        all.push_back({"text", Bytes(text.begin(), text.end())});
    }
    // Lines drawn from a few long phrases with small changes, as in source code: matches of many
    // lengths either side of 17, the costs where the cheapest parse differs most from the quick one.
    for (int i = 0; i < 3; i++) {
        std::vector<Bytes> phrases(12);
        for (auto &phrase : phrases) {
            phrase.resize(size(60) + 10);
            for (auto &c : phrase)
                c = static_cast<std::uint8_t>('a' + byte(8));
        }
        Bytes b;
        while (b.size() < 6000) {
            const Bytes &phrase = phrases[size(phrases.size())];
            b.insert(b.end(), phrase.begin(), phrase.end());
            b[b.size() - 1 - size(phrase.size())] = static_cast<std::uint8_t>('0' + byte(10));
            b.push_back('\n');
        }
        all.push_back({"lines", b});
    }
    // Longer than two window lengths, so the window slides and the chain ring wraps.
    Bytes mixed;
    while (mixed.size() < 10000) {
        const std::size_t n = size(400) + 1;
        const int style = static_cast<int>(rng() % 3);
        for (std::size_t k = 0; k < n; k++)
            mixed.push_back(style == 0 ? byte(256) : style == 1 ? 0 : byte(4));
    }
    all.push_back({"mixed", mixed});
    return all;
}

class Property : public ::testing::Test {
protected:
    std::mt19937 rng{20261215};
};

// The fast matcher against the literal search at every position of g, both for the longest match
// and for a search for longer matches only (from 3 to 2 + spread bytes), which agrees where the
// match is long enough and finds nothing elsewhere.
void expect_same_matches(const Generated &g, std::size_t spread) {
    const Bytes &in = g.data;
    FastMatcher fast(in.data(), in.size());
    for (std::size_t p = 0; p < in.size(); p++) {
        std::size_t ref_off, ref_len, off, len;
        find_longest_match(in.data(), p, in.size(), ref_off, ref_len);
        const std::size_t at_least = 3 + p % spread;
        fast.find(p, off, len, at_least);
        ASSERT_EQ(len, ref_len >= at_least ? ref_len : 0) << g.kind << " at " << p << " from " << at_least;
        if (len > 0) {
            ASSERT_EQ(off, ref_off) << g.kind << " at " << p << " from " << at_least;
        }
        fast.find(p, off, len);
        ASSERT_EQ(len, ref_len) << g.kind << " size " << in.size() << " at " << p;
        if (len > 0) {
            ASSERT_EQ(off, ref_off) << g.kind << " size " << in.size() << " at " << p;
        }
    }
}

TEST_F(Property, SameMatchAtEveryPosition) {
    for (const auto &g : generate(rng)) {
        expect_same_matches(g, 23);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(Property, IdenticalOutputAndExactRoundTrip) {
    for (const auto &g : generate(rng)) {
        const Bytes &in = g.data;
        const Bytes fast = serialize(compress_buffer(in.data(), in.size()));
        const Bytes ref = serialize(compress_buffer_reference(in.data(), in.size()));
        ASSERT_EQ(fast, ref) << g.kind << " size " << in.size();
        Bytes back;
        std::string problem;
        ASSERT_TRUE(decode_container(fast.data(), fast.size(), back, problem)) << g.kind << ": " << problem;
        ASSERT_EQ(back, in) << g.kind;
    }
}

// Keys that come back after long absences, far beyond the chain's ring of links, next to
// stretches that repeat: stale chain entries must never be taken for live ones.
TEST_F(Property, SameMatchOnLongInputWithRareKeys) {
    Bytes in;
    while (in.size() < 40000) {
        const std::size_t n = rng() % 3000 + 1;
        const int style = static_cast<int>(rng() % 3);
        for (std::size_t k = 0; k < n; k++)
            in.push_back(style == 0   ? static_cast<std::uint8_t>(rng())
                         : style == 1 ? static_cast<std::uint8_t>("XYZ"[k % 3])
                                      : static_cast<std::uint8_t>(rng() % 4));
    }
    FastMatcher fast(in.data(), in.size());
    for (std::size_t p = 0; p < in.size(); p++) {
        std::size_t ref_off, ref_len, off, len;
        find_longest_match(in.data(), p, in.size(), ref_off, ref_len);
        fast.find(p, off, len);
        ASSERT_EQ(len, ref_len) << "at " << p;
        if (len > 0) {
            ASSERT_EQ(off, ref_off) << "at " << p;
        }
    }
}

// The fewest bits any parse can take, by relaxing every item from every position forwards with
// the literal search's matches: a different walk over the same choices than the encoder's.
std::uint64_t fewest_bits(const Bytes &in) {
    std::vector<std::uint64_t> cost(in.size() + 1, UINT64_MAX);
    cost[0] = 0;
    for (std::size_t p = 0; p < in.size(); p++) {
        cost[p + 1] = std::min(cost[p + 1], cost[p] + 9);
        std::size_t off, len;
        find_longest_match(in.data(), p, in.size(), off, len);
        for (std::size_t n = 3; n <= len; n++)
            cost[p + n] = std::min(cost[p + n], cost[p] + (n <= 17 ? 17 : 25));
    }
    return cost[in.size()];
}

TEST_F(Property, BestIsOptimalDecodesAndNeverLarger) {
    for (const auto &g : generate(rng)) {
        const Bytes &in = g.data;
        const Encoding optimal = optimal_parse(in.data(), in.size());
        ASSERT_EQ(encoding_bits(optimal), fewest_bits(in)) << g.kind << " size " << in.size();
        const Encoding plain = compress_buffer(in.data(), in.size());
        const Bytes best = serialize(compress_buffer_best(in.data(), in.size()));
        EXPECT_LE(best.size(), plain.container_size()) << g.kind;
        for (const Bytes &packed : {best, serialize(optimal)}) {
            Bytes back;
            std::string problem;
            ASSERT_TRUE(decode_container(packed.data(), packed.size(), back, problem))
                << g.kind << ": " << problem;
            ASSERT_EQ(back, in) << g.kind;
        }
    }
}

// Runs of every length from 1 to beyond the window, of a few values, beside sparse data (lone
// bytes in zeros) and runs exactly 7, 8 and 9 long: the runs' own search, its clipping at the
// window's start, and the meeting of runs with the chains. Checked position by position against
// the literal search, in both modes' use (the quick one's farthest back, -best's fewest bits).
std::vector<Generated> generate_runs(std::mt19937 &rng) {
    std::vector<Generated> all;
    auto size = [&](std::size_t hi) { return static_cast<std::size_t>(rng() % hi); };
    for (std::size_t longest : {12, 300, 5000}) {
        Bytes b;
        while (b.size() < 12000)
            b.insert(b.end(), 1 + size(longest), static_cast<std::uint8_t>(size(3)));
        all.push_back({"runs up to " + std::to_string(longest), b});
    }
    for (std::size_t gap : {9, 100, 700}) {
        Bytes b(9000, 0);
        for (std::size_t at = size(gap); at < b.size(); at += 1 + size(gap))
            b[at] = static_cast<std::uint8_t>(1 + size(3));
        all.push_back({"sparse every " + std::to_string(gap), b});
    }
    Bytes b;
    while (b.size() < 9000) {
        b.insert(b.end(), 7 + size(3), static_cast<std::uint8_t>(size(2)));
        b.push_back(static_cast<std::uint8_t>(2 + size(2)));
    }
    all.push_back({"runs of 7 to 9", b});
    return all;
}

TEST_F(Property, RunsMatchLikeTheLiteralSearchAndParseOptimally) {
    for (const auto &g : generate_runs(rng)) {
        expect_same_matches(g, 11);
        if (HasFatalFailure())
            return;
        const Bytes &in = g.data;
        ASSERT_EQ(serialize(compress_buffer(in.data(), in.size())),
                  serialize(compress_buffer_reference(in.data(), in.size())))
            << g.kind;
        const Encoding optimal = optimal_parse(in.data(), in.size());
        ASSERT_EQ(encoding_bits(optimal), fewest_bits(in)) << g.kind;
        const Bytes packed = serialize(optimal);
        Bytes back;
        std::string problem;
        ASSERT_TRUE(decode_container(packed.data(), packed.size(), back, problem))
            << g.kind << ": " << problem;
        ASSERT_EQ(back, in) << g.kind;
    }
}

// Large inputs are too slow for the reference; they still have to round-trip.
TEST_F(Property, LargeInputsRoundTrip) {
    Bytes in;
    while (in.size() < 300000) {
        const std::size_t n = rng() % 5000 + 1;
        const int style = static_cast<int>(rng() % 4);
        const std::size_t from = in.size() > 4096 ? in.size() - rng() % 4096 - 1 : 0;
        for (std::size_t k = 0; k < n; k++) {
            switch (style) {
            case 0:
                in.push_back(static_cast<std::uint8_t>(rng()));
                break;
            case 1:
                in.push_back(0x55);
                break;
            case 2:
                in.push_back(static_cast<std::uint8_t>(rng() % 2));
                break;
            default:
                in.push_back(in.empty() ? 1 : in[from + k % (in.size() - from)]);
                break;
            }
        }
    }
    const Bytes packed = serialize(compress_buffer(in.data(), in.size()));
    Bytes back;
    std::string problem;
    ASSERT_TRUE(decode_container(packed.data(), packed.size(), back, problem)) << problem;
    EXPECT_EQ(back, in);
    EXPECT_LT(packed.size(), in.size());
}

} // namespace
