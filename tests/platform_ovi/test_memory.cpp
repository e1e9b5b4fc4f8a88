// Console memory: byte order, bounds, loading, and how a stop ends a program or a test.
#include "ovi/audio.h"
#include "ovi/memory.h"
#include "ovi/os.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

class Memory : public ::testing::Test {
protected:
    void SetUp() override {
        ovi::setStopAction(ovi::StopAction::Throw);
        ovi::ConsoleSetup setup;
        setup.memoryBytes = 64 * 1024;
        setup.heapBytes = 16 * 1024;
        ovi::consoleReset(setup);
    }
    static constexpr u32 kEnd = ovi::kMemoryBase + 64 * 1024;
};

template <typename F> u32 faultAddress(F access) {
    try {
        access();
    } catch (const ovi::ConsoleError &e) {
        return e.address();
    }
    ADD_FAILURE() << "no stop";
    return 0;
}

TEST_F(Memory, ValuesAreStoredBigEndian) {
    u32 a = ovi::kMemoryBase + 0x100;
    ovi::wr32(a, 0x11223344);
    ovi::wr16(a + 4, 0x5566);
    ovi::wr8(a + 6, 0x77);
    ovi::wrf(a + 8, -1.5f);
    const u8 *p = ovi::hostPtr(a, 12);
    EXPECT_EQ(std::vector<u8>(p, p + 12),
              (std::vector<u8>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x00, 0xBF, 0xC0, 0x00, 0x00}));
    EXPECT_EQ(ovi::rd32(a), 0x11223344u);
    EXPECT_EQ(ovi::rd16(a + 1), 0x2233u) << "unaligned reads are allowed";
    EXPECT_EQ(ovi::rdf(a + 8), -1.5f);
    EXPECT_EQ(ovi::consoleAddress(p), a);
}

TEST_F(Memory, AccessesOutsideMemoryStopNamingTheAddress) {
    struct Case {
        u32 address;
        int size;
        bool write;
    } cases[] = {
        {0, 1, false},
        {ovi::kMemoryBase - 1, 1, false},
        {kEnd, 1, false},
        {kEnd - 3, 4, false},
        {kEnd - 1, 2, true},
        {0xFFFFFFFE, 4, true},
        {ovi::kMemoryBase - 2, 4, false},
    };
    for (const Case &t : cases) {
        u32 got = faultAddress([&] {
            if (t.write)
                t.size == 4 ? ovi::wr32(t.address, 0) : ovi::wr16(t.address, 0);
            else
                t.size == 4   ? (void)ovi::rd32(t.address)
                : t.size == 2 ? (void)ovi::rd16(t.address)
                              : (void)ovi::rd8(t.address);
        });
        EXPECT_EQ(got, t.address);
    }
    EXPECT_NO_THROW(ovi::rd32(kEnd - 4));
    EXPECT_NO_THROW(ovi::rd8(ovi::kMemoryBase));
    try {
        ovi::rd32(kEnd - 2);
    } catch (const ovi::ConsoleError &e) {
        EXPECT_STREQ(
            e.what(),
            "4-byte read at address 0x8000FFFE lies outside console memory (0x80000000..0x8000FFFF)");
    }
}

TEST_F(Memory, StopInProgramsPrintsAndExits) {
    ovi::setStopAction(ovi::StopAction::Exit);
    EXPECT_EXIT(ovi::rd32(12), ::testing::ExitedWithCode(1),
                "^ovi: 4-byte read at address 0x0000000C lies outside console memory");
    ovi::setStopAction(ovi::StopAction::Throw);
}

TEST_F(Memory, LoadingPlacesBlocksAlignedAfterTheHeap) {
    u8 three[3] = {1, 2, 3};
    u32 a = ovi::loadBuffer(three, 3);
    u32 b = ovi::loadBuffer(three, 3);
    EXPECT_EQ(a, ovi::kMemoryBase + 16 * 1024);
    EXPECT_EQ(b, a + 4);
    EXPECT_EQ(ovi::rd8(b + 2), 3);
    EXPECT_EQ(faultAddress([&] { ovi::loadBufferAt(a + 2, three, 3); }), a + 2) << "unaligned load address";
    EXPECT_EQ(faultAddress([&] { ovi::loadBufferAt(kEnd - 2, three, 3); }), kEnd - 2);
    std::vector<u8> big(64 * 1024);
    EXPECT_THROW(ovi::loadBuffer(big.data(), static_cast<u32>(big.size())), ovi::ConsoleError);
}

TEST_F(Memory, LoadFileReadsTheWholeFileOrNamesIt) {
    std::string path = ::testing::TempDir() + "ovi_memory_load.bin";
    {
        std::ofstream out(path, std::ios::binary);
        out << "\x12\x34\x56\x78tail";
    }
    u32 a = ovi::loadFile(path);
    EXPECT_EQ(ovi::rd32(a), 0x12345678u);
    EXPECT_EQ(ovi::rd8(a + 7), 'l');
    std::remove(path.c_str());
    try {
        ovi::loadFile(path);
        ADD_FAILURE() << "no stop";
    } catch (const ovi::ConsoleError &e) {
        EXPECT_EQ(std::string(e.what()), path + ": cannot open file");
    }
}

TEST_F(Memory, ResetClearsMemoryAndSetsUpTheHeap) {
    ovi::wr32(ovi::kMemoryBase + 8, 7);
    osWritebackDCacheAll();
    ovi::ConsoleSetup setup;
    setup.memoryBytes = 64 * 1024;
    setup.heapBytes = 1000;
    setup.tvType = 0;
    ovi::consoleReset(setup);
    EXPECT_EQ(ovi::rd32(ovi::kMemoryBase + 8), 0u);
    EXPECT_EQ(ovi::cacheWritebacks(), 0u);
    EXPECT_EQ(osTvType, 0u);
    EXPECT_EQ(vexAuHeap.base, ovi::kMemoryBase);
    EXPECT_EQ(vexAuHeap.cur, ovi::kMemoryBase);
    EXPECT_EQ(vexAuHeap.len, 992u) << "whole 16-byte blocks";
}

} // namespace
