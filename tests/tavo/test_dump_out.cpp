// The dump's fast number formatting must give exactly the text printf gives; link lines reach
// their streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "tests/tavo/tavo_test_util.h"

using namespace tavotest;

namespace {

std::string printf_text(const char *fmt, u32 v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

TEST(DumpOut, NumbersMatchPrintf) {
    std::vector<u32> values = {0,          1,          9,          10,         0xff,
                               0x100,      9999999,    10000000,   99999999,   100000000,
                               0x7fffffff, 0x80000000, 0xffffffff, 0xfffffff6, 0xff676980};
    std::mt19937 rng(1);
    for (int i = 0; i < 2000; ++i)
        values.push_back(u32(rng()) >> (rng() % 32));
    Capture cap;
    std::string expected;
    {
        DumpOut out(cap.fp());
        for (u32 v : values) {
            out.hex10(v);
            out.dec8(v);
            out.hex4(std::uint8_t(v));
            out.put('|');
            expected +=
                printf_text("%0#10x", v) + printf_text("%8d", v) + printf_text("%0#4x", v & 0xff) + "|";
        }
    }
    EXPECT_EQ(cap.text(), expected);
}

// Text longer than the buffer, and lines around its boundary, arrive whole and in order.
TEST(DumpOut, LongTextAndBufferBoundaries) {
    Capture cap;
    std::string expected;
    {
        DumpOut out(cap.fp());
        for (int i = 0; i < 20000; ++i) {
            out.printf("line %d\n", i);
            expected += "line " + std::to_string(i) + "\n";
        }
        std::string big(200000, 'x');
        out.put(big);
        expected += big;
        out.printf("%s", big.c_str());
        expected += big;
    }
    EXPECT_EQ(cap.text(), expected);
}

// A link line goes into the dump behind its marker, and bare onto the link stream, which gets
// nothing else; the link stream alone (no dump) is enough to have it.
TEST(DumpOut, LinkLinesReachTheDumpAndTheLinkStream) {
    Capture dump, links, alone;
    {
        DumpOut out(dump.fp(), links.fp());
        out.put("---- ObjList ----\n");
        out.link("obj_0", "shape_12", "obj_0", "shape_12");
        out.hex10(7);
        out.put('\n');
        out.link("scene_0", "cam_3", "scene", "cam_3");
        DumpOut linksOnly(nullptr, alone.fp());
        EXPECT_FALSE(linksOnly.enabled());
        linksOnly.put("not a link\n");
        linksOnly.link("obj_1", "mat_2", "obj_1", "mat_2");
    }
    EXPECT_EQ(dump.text(), "---- ObjList ----\n@@@@ obj_0 shape_12 obj_0 shape_12\n0x00000007\n"
                           "@@@@ scene_0 cam_3 scene cam_3\n");
    EXPECT_EQ(links.text(), "obj_0 shape_12 obj_0 shape_12\nscene_0 cam_3 scene cam_3\n");
    EXPECT_EQ(alone.text(), "obj_1 mat_2 obj_1 mat_2\n");
}

TEST(DumpOut, WriteFailureIsReported) {
    std::FILE *full = std::fopen("/dev/full", "w");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    std::setvbuf(full, nullptr, _IONBF, 0);
    DumpOut out(full);
    out.put("text");
    out.flush();
    EXPECT_TRUE(out.failed());
    std::fclose(full);
}

} // namespace
