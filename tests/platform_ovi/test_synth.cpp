// The audio heap and the synthesizer: voices, their state, the call log and the driving of players.
#include "ovi/audio.h"
#include "ovi/memory.h"
#include "ovi/os.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// An audio address here is a u32 rather than a C++ pointer, so the tests compare returned
// addresses directly with ovi::kMemoryBase.
class Synth : public ::testing::Test {
protected:
    // Stops have to throw, because the tests catch ovi::ConsoleError. The tests also count on a
    // fresh start: voices numbered from 0 and the first heap block at kMemoryBase.
    void SetUp() override {
        ovi::setStopAction(ovi::StopAction::Throw);
        ovi::consoleReset();
    }
    // Two steps make a usable voice: the heap hands out the record's address, then alSynAllocVoice
    // makes that record known to auGlobal. A record that skips the second step stops the first
    // call made on it.
    u32 allocVoice(s16 priority = 3) {
        u32 v = alHeapDBAlloc(nullptr, 0, &vexAuHeap, 1, sizeof(ALVoice));
        ALVoiceConfig config{priority, 0, 0};
        alSynAllocVoice(&auGlobal, v, &config);
        return v;
    }
};

TEST_F(Synth, HeapHandsOutAlignedBlocksUntilFull) {
    ALHeap heap{ovi::kMemoryBase, ovi::kMemoryBase, 64, 0};
    // 10 bytes are rounded up to 16, so the next block starts at +16. Two items of 8 bytes fill 16
    // exactly, which leaves cur at +32.
    EXPECT_EQ(alHeapDBAlloc(nullptr, 0, &heap, 1, 10), ovi::kMemoryBase);
    EXPECT_EQ(alHeapDBAlloc(nullptr, 0, &heap, 2, 8), ovi::kMemoryBase + 16);
    EXPECT_EQ(heap.cur, ovi::kMemoryBase + 32);
    // The count goes up by one for a call, not for an item: three items were requested in two
    // calls.
    EXPECT_EQ(heap.count, 2);
    try {
        alHeapDBAlloc(nullptr, 0, &heap, 1, 40);
        ADD_FAILURE() << "no stop";
    } catch (const ovi::ConsoleError &e) {
        EXPECT_STREQ(e.what(), "audio heap exhausted: 1 x 40 bytes requested, 32 of 64 bytes free");
    }
}

TEST_F(Synth, VoiceKeepsItsStateAndEveryCallIsLogged) {
    // Logging goes on before the voices are allocated, because the expected log begins with their
    // two alloc lines.
    auGlobal.logging = true;
    u32 v0 = allocVoice(7);
    u32 v1 = allocVoice();
    u32 wave = ovi::reserveData(20);
    alSynStartVoice(&auGlobal, v1, wave);
    alSynSetPitch(&auGlobal, v1, 1.5f);
    alSynSetVol(&auGlobal, v1, 1000, 16666);
    alSynSetPan(&auGlobal, v1, 127);
    alSynSetFXMix(&auGlobal, v1, 200);
    alSynStopVoice(&auGlobal, v0);
    const ovi::VoiceState &s = ovi::synthVoice(auGlobal, v1);
    EXPECT_TRUE(s.started);
    EXPECT_EQ(s.wave, wave);
    EXPECT_EQ(s.pitch, 1.5f);
    EXPECT_EQ(s.pan, 127);
    EXPECT_EQ(s.fxMix, 200);
    EXPECT_EQ(ovi::synthVoice(auGlobal, v0).priority, 7);
    char start[40];
    // The log names a voice by its number but a wave by its address, so this expected line has to
    // be formatted at run time.
    std::snprintf(start, sizeof start, "0 start 1 0x%08X", wave);
    EXPECT_EQ(ovi::synthLogLines(auGlobal),
              (Lines{"0 alloc 0 7 0", "0 alloc 1 3 0", start, "0 pitch 1 1.5", "0 vol 1 1000 16666",
                     "0 pan 1 127", "0 fxmix 1 200", "0 stop 0"}));
}

TEST_F(Synth, VolumeRampsFromWhereItIs) {
    u32 v = allocVoice();
    alSynSetVol(&auGlobal, v, 1000, 100);
    // A live reference: the checks after the second alSynSetVol read the new ramp through it.
    const ovi::VoiceState &s = ovi::synthVoice(auGlobal, v);
    EXPECT_EQ(s.volumeAt(0), 0);
    EXPECT_EQ(s.volumeAt(50), 500);
    EXPECT_EQ(s.volumeAt(100), 1000);
    // The clock is moved by hand. The second ramp runs from 500 at 50 us to 0 at 150 us, so at 100
    // us it is half-way, at 250.
    auGlobal.nowUs = 50;
    alSynSetVol(&auGlobal, v, 0, 100); // reversed half-way: starts down from 500
    EXPECT_EQ(s.volumeAt(50), 500);
    EXPECT_EQ(s.volumeAt(100), 250);
    EXPECT_EQ(s.volumeAt(1000), 0);
}

TEST_F(Synth, CallsOnAVoiceRecordNeverAllocatedStop) {
    u32 stray = ovi::reserveData(sizeof(ALVoice));
    try {
        alSynSetPan(&auGlobal, stray, 3);
        ADD_FAILURE() << "no stop";
    } catch (const ovi::ConsoleError &e) {
        EXPECT_EQ(e.address(), stray);
    }
    u32 v = allocVoice();
    EXPECT_THROW(alSynStartVoice(&auGlobal, v, 0), ovi::ConsoleError) << "a wave record outside memory";
}

int calls = 0;
ALMicroTime everyFrame(void *) {
    calls++;
    // Addresses the voice by kMemoryBase, since a handler gets no voice passed in. The test
    // therefore asserts first that its voice lies there.
    alSynSetPan(&auGlobal, ovi::kMemoryBase, static_cast<u8>(calls));
    return 16666;
}
ALMicroTime twice(void *) {
    // The first call asks for another after 10000 us, the second returns 0 and so ends the calls.
    return ++calls < 2 ? 10000 : 0;
}

TEST_F(Synth, PlayersAreCalledWheneverTheirTimeHasCome) {
    u32 v = allocVoice();
    ASSERT_EQ(v, ovi::kMemoryBase);
    auGlobal.logging = true;
    calls = 0;
    ALPlayer player{nullptr, nullptr, everyFrame, 0, 0};
    alSynAddPlayer(&auGlobal, &player);
    ovi::synthAdvance(auGlobal, 50000);
    EXPECT_EQ(calls, 4) << "at 0, 16666, 33332 and 49998 us";
    EXPECT_EQ(auGlobal.nowUs, 50000u);
    ovi::synthRunFrames(auGlobal, 2);
    EXPECT_EQ(calls, 6);
    // Frames lie on multiples of 16666 us. From 50000, just past the third, two frames lead to
    // 83330, with calls at 66664 and 83330.
    EXPECT_EQ(auGlobal.nowUs, 5u * 16666);
    EXPECT_EQ(ovi::synthLogLines(auGlobal, 5), (Lines{"5 pan 0 5", "6 pan 0 6"}));

    // A handler that asks for no further call is dropped.
    ovi::synthReset(auGlobal);
    calls = 0;
    ALPlayer once{nullptr, nullptr, twice, 0, 0};
    alSynAddPlayer(&auGlobal, &once);
    ovi::synthAdvance(auGlobal, 1000000);
    EXPECT_EQ(calls, 2);
    // The everyFrame player would never drop out by itself, so an empty list also shows that
    // synthReset removed it.
    EXPECT_EQ(auGlobal.players, nullptr);
}

} // namespace
