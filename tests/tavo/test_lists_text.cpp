// The dump's direct number texts must be exactly what printf gives for the same format.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "tavo/lists_text.h"

namespace {

// Text written through a DumpOut by `write`.
template <class Write> std::string dumped(Write write) {
    // open_memstream stores the buffer and its length here, and both are only dependable after a
    // flush or the close.
    char *text = nullptr;
    std::size_t len = 0;
    std::FILE *f = open_memstream(&text, &len);
    {
        // The inner block ends the life of the DumpOut while the stream is still open, so anything
        // it writes on destruction is included.
        DumpOut out(f);
        write(out);
    }
    std::fclose(f);
    std::string s(text, len);
    // The buffer belongs to the caller once the stream is closed.
    std::free(text);
    return s;
}

std::string printed(const char *fmt, auto v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

TEST(DumpText, NumbersMatchPrintf) {
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<u32> values = {0,          1,          9,          10,         99,
                               100,        999,        1000,       9999999,    10000000,
                               0x7fffffff, 0x80000000, 0xffffffff, 0xfffffffe, 0xffffff9c};
    // The random shift spreads the values over all lengths; unshifted ones would mostly have nine
    // or ten digits.
    for (int k = 0; k < 2000; ++k)
        values.push_back(rng() >> (rng() % 32));
    for (u32 v : values) {
        // The functions take the raw word and print it as signed: 0xffffff9c must come out as
        // -100.
        int i = int(v);
        EXPECT_EQ(dumped([&](DumpOut &o) { put_d(o, v); }), printed("%d", i)) << v;
        EXPECT_EQ(dumped([&](DumpOut &o) { put_d_left8(o, v); }), printed("%-8d", i)) << v;
        EXPECT_EQ(dumped([&](DumpOut &o) { put_d3(o, v); }), printed("%3d", i)) << v;
    }
}

TEST(DumpText, FloatsMatchPrintf) {
    std::mt19937 rng(11);
    // Both zeros, infinities and NaNs, the smallest and largest magnitudes, 1000000 (shown as
    // 1e+06) and 0.1.
    std::vector<u32> bits = {0x00000000, 0x80000000, 0x3f800000, 0x7f800000, 0xff800000, 0x7fc00000,
                             0xffc00000, 0x00000001, 0x7f7fffff, 0x49742400, 0x3dcccccd};
    for (int k = 0; k < 5000; ++k)
        bits.push_back(rng());
    for (u32 b : bits) {
        float f;
        std::memcpy(&f, &b, 4);
        EXPECT_EQ(dumped([&](DumpOut &o) { put_g(o, f); }), printed("%g", double(f))) << std::hex << b;
    }
}

} // namespace
