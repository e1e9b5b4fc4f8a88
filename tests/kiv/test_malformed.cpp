// Data that breaks the formats stops with a message naming the address, never with a crash.
#include "kiv_fixture.h"
#include "player_internal.h"

using namespace kivtest;

namespace {

class Malformed : public KivTest {};

// Runs `action` and returns the message of the stop it must end in.
template <typename F> std::string stopMessage(F action) {
    try {
        action();
    } catch (const ovi::ConsoleError &e) {
        return e.what();
    }
    ADD_FAILURE() << "no stop";
    return {};
}

TEST_F(Malformed, ZeroWaveTableEntryStopsBankInitialisation) {
    BankLayout layout;
    layout.waves = 3;
    Bank b = buildBank(layout);
    u32 entry = ovi::rd32(b.bank + kBankWaves) + 4; // still an offset before initialisation
    ovi::wr32(b.bank + entry, 0);
    std::string message = stopMessage([&] { KivBankInitialize(b.bank, b.samples); });
    EXPECT_EQ(message, "pointer bank at " + hex(b.bank) + ": wave table entry 1 (at " + hex(b.bank + entry) +
                           ") is 0");
}

TEST_F(Malformed, InvalidCommandBytesStopTheFrame) {
    for (u8 command : {0xAA, 0xC0, 0xFF}) {
        start(2);
        u32 song = buildSong({Bytes{0x3C, 0x01, command, 0x3C, 0x01}});
        KivStartSong(song);
        u32 at = ovi::rd32(ovi::rd32(song + kSongTracks)) + 2;
        char expected[96];
        std::snprintf(expected, sizeof expected, "invalid sequence command byte 0x%02X at address %s",
                      command, hex(at).c_str());
        EXPECT_EQ(stopMessage([&] { frames(2); }), expected);
    }
}

TEST_F(Malformed, SongTablesOutsideMemoryStop) {
    // A volume track table whose offset wraps past the top of the address space stops the start.
    u32 song = Bytes()
                   .word32(1)
                   .word32(24)
                   .word32(0x7FFF0000)
                   .word32(28)
                   .word32(0)
                   .word32(0)
                   .word32(0)
                   .word32(0)
                   .load();
    EXPECT_EQ(stopMessage([&] { KivStartSong(song); }),
              "4-byte read at address " + hex(song + 0x7FFF0000) +
                  " lies outside console memory (0x80000000..0x807FFFFF)");

    // A track entry outside memory stops the frame that reads it.
    start(2);
    u32 bad = Bytes()
                  .word32(1)
                  .word32(24)
                  .word32(28)
                  .word32(28)
                  .word32(0)
                  .word32(0)
                  .word32(0x7FFF0000)
                  .word32(0)
                  .load();
    KivStartSong(bad);
    u32 target = bad + 0x7FFF0000;
    EXPECT_EQ(stopMessage([&] { frames(1); }), "1-byte read at address " + hex(target) +
                                                   " lies outside console memory (0x80000000..0x807FFFFF)");
}

// Loops that never let time pass would hang the frame handler; they stop with a message instead.
TEST_F(Malformed, SequencesThatNeverAdvanceTimeStop) {
    const Bytes cases[] = {
        Bytes{0x95, 0x00, 0x96},                         // endless loop around no note
        Bytes{0x95, 0x00, 0x3C, 0x00, 0x96},             // endless loop around a note of length 0
        Bytes{0xA1, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // jump to itself
    };
    for (const Bytes &track : cases) {
        start(2);
        u32 song = buildSong({track});
        KivStartSong(song);
        std::string message = stopMessage([&] { frames(1); });
        EXPECT_NE(message.find("loops without advancing time"), std::string::npos) << message;
    }
}

} // namespace
