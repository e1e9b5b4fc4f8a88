// The frame handler and event fetch, driven frame by frame through the synthesizer log.
#include "kiv_fixture.h"
#include "player_internal.h"

using namespace kivtest;

namespace {

class Engine : public KivTest {};

TEST_F(Engine, FirstFrameReadsTheEventsDueAtTimeZero) {
    u32 song = buildSong({Bytes{0x3C, 0x04, 0x80}});
    KivStartSong(song);
    frames(1);
    EXPECT_EQ(channel(0).clock, 409u);
    EXPECT_EQ(channel(0).note_ticks, 4);
    EXPECT_EQ(channel(0).next_note_clock, 4u * 256);
    EXPECT_EQ(log("start"), (std::vector<std::string>{"1 start 0 0x" + [&] {
                  char t[16];
                  std::snprintf(t, sizeof t, "%08X", bank.waveRecords[0]);
                  return std::string(t);
              }()}));
}

} // namespace
