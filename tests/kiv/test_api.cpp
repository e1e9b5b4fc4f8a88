// The player interface: initialisation, starts, stops, queries and steering through handles, checked
// through the channel records and the synthesizer calls.
#include "kiv_fixture.h"
#include "player_internal.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace kivtest;

namespace {

using Lines = std::vector<std::string>;

// Command bytes of the note sequences. In the sequences below DEFA is followed by seven values,
// REVERB by one and STOP by none.
constexpr u8 DEFA = 0x84, REVERB = 0xA2, STOP = 0x80;

// A note held for ever: the channel stays busy until it is stopped or taken over.
const Bytes held{0, 0xFF, 0xFF};
// A note held for ever at full level, so that every volume and pan change is heard.
const Bytes heldLoud{DEFA, 1, 127, 0, 127, 0, 127, 4, 0, 0xFF, 0xFF};

// KivTest::SetUp has already started the library with 4 channels; tests that need other settings
// call start again, which gives a fresh console and makes handles count from 1.
class Api : public KivTest {
protected:
    // Index of the channel that carries a handle, or -1.
    int channelOf(s32 handle) {
        // A song's handle sits on one channel per track present, and this finds the lowest of
        // them. Handle 0 would match an idle channel, so a failed start must be ruled out first.
        for (int i = 0; i < max_channels; i++)
            if (channel(i).handle == handle)
                return i;
        return -1;
    }
    std::vector<u8> channelBytes() const {
        const u8 *p = ovi::hostPtr(kiv_channels, static_cast<u32>(max_channels) * sizeof(KivChannel));
        return {p, p + static_cast<size_t>(max_channels) * sizeof(KivChannel)};
    }
    // Address of a song's note sequence for track t.
    static u32 trackOf(u32 song, u32 t) { return ovi::rd32(ovi::rd32(song + kSongTracks) + 4 * t); }
};

std::string waveHex(u32 address) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", address);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Initialisation.

TEST_F(Api, InitialiseTakesItsMemoryAndRegistersThePlayer) {
    // Resets the console by hand instead of through start, so that logging is on before
    // KivInitialize and its alloc calls are recorded.
    ovi::consoleReset();
    auGlobal.logging = true;
    KivInitConfig config{};
    config.control_flag = 7;
    config.channel_count = 3;
    // Wider than 16 bits, so the cut shows in the alloc lines: 0x2345 = 9029.
    config.voice_priority = 0x12345;
    config.effects = 0x80200000;
    config.priorities = 0x80200100;
    u32 used = KivInitialize(&config);

    EXPECT_EQ(used, vexAuHeap.cur - vexAuHeap.base);
    EXPECT_GE(used, 3 * (sizeof(ALVoice) + sizeof(KivChannel)));
    EXPECT_EQ(__kivcontrol_flag, 7);
    EXPECT_EQ(max_channels, 3);
    EXPECT_EQ(kiv_effects, 0x80200000u);
    EXPECT_EQ(kiv_priority, 0x80200100u);
    EXPECT_EQ(kiv_master_volume_effects, 0x7FFF);
    EXPECT_EQ(kiv_master_volume_songs, 0x7FFF);
    EXPECT_EQ(kiv_current_handle, 1);
    EXPECT_EQ(kiv_random_seed, 0x12345678u);
    EXPECT_EQ(plr_player.clientData, &plr_player);
    EXPECT_EQ(plr_player.handler, &__KivIntMain);
    EXPECT_EQ(auGlobal.players, &plr_player);
    // Voice i is bound to voice record i, with the low 16 bits of the priority word.
    EXPECT_EQ(ovi::synthLogLines(auGlobal),
              (Lines{"0 alloc 0 9029 0", "0 alloc 1 9029 0", "0 alloc 2 9029 0"}));
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(channel(i).seq_ptr, 0u);
        EXPECT_EQ(channel(i).voice_on, 0);
        EXPECT_EQ(channel(i).user_volume, 128);
    }
}

TEST_F(Api, TelevisionStandardSetsTheFrameRate) {
    struct Case {
        u32 tvType;
        s32 rate, frameTime;
        u16 step;
    };
    // The frame time is a second in microseconds divided by the rate and cut to a whole number:
    // 1000000 / 60 gives 16666. The step falls as the rate rises, so a second advances almost
    // equally far either way: 50 * 491 = 24550 and 60 * 409 = 24540.
    for (const Case &k : std::vector<Case>{{0, 50, 20000, 491}, {1, 60, 16666, 409}, {2, 60, 16666, 409}}) {
        SCOPED_TRACE(testing::Message() << "osTvType " << k.tvType);
        start(4, k.tvType);
        EXPECT_EQ(kiv_vsyncs_per_second, k.rate);
        EXPECT_EQ(kiv_next_frame_time, k.frameTime);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(channel(i).tempo_step, k.step);
            EXPECT_EQ(channel(i).base_tempo_step, k.step);
        }
        frames(3);
        // Three frames move the clock by two frame times because the first one runs at time 0.
        EXPECT_EQ(auGlobal.nowUs, 2u * static_cast<u64>(k.frameTime)) << "the handler is called once a frame";
    }
}

TEST_F(Api, MasterVolumeFlagsSelectEffectsAndSongs) {
    struct Case {
        s32 flags;
        u16 effects, songs;
    };
    // Bit 0 selects effects and bit 1 songs. Each case starts afresh, so a volume that is not
    // selected must still be at its initial 0x7FFF.
    for (const Case &k :
         std::vector<Case>{{0, 0x7FFF, 0x7FFF}, {1, 100, 0x7FFF}, {2, 0x7FFF, 100}, {3, 100, 100}}) {
        SCOPED_TRACE(testing::Message() << "flags " << k.flags);
        start(4);
        KivSetMasterVolume(k.flags, 100);
        EXPECT_EQ(kiv_master_volume_effects, k.effects);
        EXPECT_EQ(kiv_master_volume_songs, k.songs);
    }
}

// ---------------------------------------------------------------------------------------------
// Songs.

TEST_F(Api, EmptySongsTakeAHandleAndStartNothing) {
    struct Case {
        const char *name;
        std::vector<Bytes> tracks;
    };
    // A track given as Bytes{} still has an entry in the song's track table, with offset 0, so
    // both ways of having nothing to play are covered.
    for (const Case &k : std::vector<Case>{{"no tracks", {}}, {"only absent tracks", {Bytes{}, Bytes{}}}}) {
        SCOPED_TRACE(k.name);
        start(4);
        s32 first = KivStartSong(buildSong(k.tracks));
        s32 second = KivStartSong(buildSong(k.tracks));
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 2);
        EXPECT_EQ(KivHandleAsk(first), 0);
        EXPECT_EQ(KivAsk(KIV_EFFECTS | KIV_SONGS), 0);
        frames(2);
        EXPECT_TRUE(log().empty());
    }
}

// With every channel busy with the song itself, a new start puts each track back on the channel that
// already plays it; the old handle then reaches nothing.
TEST_F(Api, RestartingAPlayingSongKeepsEachTrackOnItsChannel) {
    // Exactly as many channels as tracks, so the second start finds none idle.
    start(2);
    u32 song = buildSong({held, held});
    s32 first = KivStartSong(song);
    // Moves the clocks on, so the clock check at the end can tell a new set-up from a channel left
    // alone.
    frames(1);
    s32 second = KivStartSong(song);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(KivHandleAsk(first), 0);
    EXPECT_EQ(KivHandleAsk(second), 2);
    EXPECT_EQ(channel(0).seq_start, trackOf(song, 0));
    EXPECT_EQ(channel(1).seq_start, trackOf(song, 1));
    EXPECT_EQ(channel(0).clock, 0u) << "the channel was set up afresh";
}

TEST_F(Api, SongChannelsCarryTheirTracks) {
    SongLayout layout;
    // Track 1 is absent, so track 2 moves up to channel 1 and must bring its own bend track, not
    // the one at its channel number.
    layout.tracks = {held, Bytes{}, held};
    layout.volumeTracks = {Bytes{100}, Bytes{}, Bytes{}};
    layout.bendTracks = {Bytes{}, Bytes{}, Bytes{64}};
    u32 song = buildSong(layout);
    s32 h = KivStartSong(song);
    EXPECT_EQ(KivHandleAsk(h), 2);
    EXPECT_EQ(channel(0).song, song);
    EXPECT_EQ(channel(0).seq_ptr, trackOf(song, 0));
    EXPECT_NE(channel(0).vol_track_ptr, 0u);
    EXPECT_EQ(channel(0).vol_track_ptr, channel(0).vol_track_start);
    EXPECT_EQ(channel(0).bend_track_ptr, 0u);
    EXPECT_EQ(channel(1).seq_ptr, trackOf(song, 2)) << "the absent track takes no channel";
    EXPECT_NE(channel(1).bend_track_ptr, 0u);
    EXPECT_EQ(channel(1).bend_track_start, channel(1).bend_track_ptr);
    EXPECT_EQ(channel(1).effect_number, 0);
    EXPECT_EQ(channel(1).priority, 0);
}

// ---------------------------------------------------------------------------------------------
// Effects.

// Both channels play effects of the given priorities; a new effect of priority `incoming` takes the
// lowest-priority one (the first among equals) only if that is strictly lower than its own.
TEST_F(Api, EffectTakesALowerPriorityEffectChannel) {
    struct Case {
        s32 first, second, incoming;
        int taken; // -1: not started
    };
    // Read as first, second, incoming, taken. {5, 6, 5} fails because equal is not lower; {3, 4,
    // 5} takes channel 0, the lower of two candidates; {5, 5, 6} is a tie won by the first
    // channel. Negative priorities follow the same rule: -3 gives way to -2. Do not use -1 for
    // first or second, since KivStartEffect2 would then take the priority from the table.
    const std::vector<Case> cases = {
        {5, 5, 5, -1}, {5, 6, 5, -1}, {5, 4, 5, 1}, {4, 4, 5, 0},
        {3, 4, 5, 0},  {6, 4, 5, 1},  {5, 5, 6, 0}, {-3, -2, -2, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.first << ", " << k.second << " <- " << k.incoming);
        // Effect 0 has no sequence, so the effects used here are numbered from 1. Effect 1 fills
        // both channels with explicit priorities, and only effect 2 takes its priority from the
        // table.
        start(2, 1, {Bytes{}, held, held}, {0, 0, k.incoming});
        KivStartEffect2(1, 128, 128, 0, k.first);
        KivStartEffect2(1, 128, 128, 0, k.second);
        s32 next = kiv_current_handle;
        s32 h = KivStartEffect(2);
        if (k.taken < 0) {
            EXPECT_EQ(h, 0);
            EXPECT_EQ(kiv_current_handle, next) << "no handle is used up";
            continue;
        }
        EXPECT_EQ(h, next);
        EXPECT_EQ(channelOf(h), k.taken);
        EXPECT_EQ(channel(k.taken).effect_number, 2);
        EXPECT_EQ(channel(k.taken).priority, k.incoming);
    }
}

TEST_F(Api, EffectPrefersAnIdleChannelAndNeverTakesASong) {
    // The song takes channel 0 and effect 1 channel 1, which leaves channel 2 idle. Effect 2 has
    // priority 100, so it could displace effect 1 but must not while a channel is free.
    start(3, 1, {Bytes{}, held, held}, {0, 1, 100});
    KivStartSong(buildSong({held}));
    KivStartEffect(1);
    s32 h = KivStartEffect(2);
    EXPECT_EQ(channelOf(h), 2) << "the idle channel, not the effect of priority 1";
    EXPECT_EQ(channelOf(KivStartEffect(2)), 1) << "with no channel idle, the effect of priority 1 gives way";
    // Song channels carry priority 0, so a priority of 100 would win by comparison alone; the
    // start must still fail and return 0.
    start(2, 1, {Bytes{}, held}, {0, 100});
    KivStartSong(buildSong({held, held}));
    EXPECT_EQ(KivStartEffect(1), 0);
}

TEST_F(Api, EffectChannelSetUp) {
    start(2, 1, {Bytes{}, held}, {0, 7});
    s32 h = KivStartEffect2(1, 90, 40, 0, -1);
    const KivChannel &c = channel(0);
    EXPECT_EQ(c.handle, h);
    EXPECT_EQ(c.effect_number, 1);
    EXPECT_EQ(c.priority, 7) << "priority -1 is taken from the table";
    EXPECT_EQ(c.user_volume, 90);
    EXPECT_EQ(c.user_pan, 40);
    EXPECT_EQ(c.song, 0u);
    EXPECT_EQ(c.seq_ptr, ovi::rd32(kiv_effects + 4));
    EXPECT_EQ(c.seq_start, c.seq_ptr);
    EXPECT_EQ(KivStartEffect(1), h + 1);
    EXPECT_EQ(channel(1).user_volume, 128);
    EXPECT_EQ(channel(1).user_pan, 128);
}

// Effect 1 plays on channel 0 and effect 2 on channel 1; channel 2 is idle.
TEST_F(Api, RestartFlagReinitialisesThePlayingEffect) {
    struct Case {
        const char *name;
        s32 number, restart, priority;
        int channel;
        s32 expectedPriority;
    };
    // Restart only acts on an effect that is playing: number 3 is not, so it goes to the idle
    // channel 2 as it would without the flag. The second row passes -1 and gets 5, effect 1's
    // entry in the table.
    const std::vector<Case> cases = {
        {"restart", 1, 1, 7, 0, 7},
        {"restart, table priority", 1, 1, -1, 0, 5},
        {"no restart", 1, 0, 7, 2, 7},
        {"restart of an effect not playing", 3, 1, 7, 2, 7},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        start(3, 1, {Bytes{}, held, held, held}, {0, 5, 6, 6});
        s32 old = KivStartEffect(1);
        KivStartEffect(2);
        frames(2);
        s32 h = KivStartEffect2(k.number, 100, 90, k.restart, k.priority);
        // Effect 2 took old + 1, so the next handle is old + 2, on a restart as well.
        EXPECT_EQ(h, old + 2);
        EXPECT_EQ(channelOf(h), k.channel);
        const KivChannel &c = channel(k.channel);
        EXPECT_EQ(c.effect_number, k.number);
        EXPECT_EQ(c.priority, k.expectedPriority);
        EXPECT_EQ(c.user_volume, 100);
        EXPECT_EQ(c.user_pan, 90);
        EXPECT_EQ(c.clock, 0u) << "set up afresh";
        EXPECT_EQ(KivHandleAsk(old), k.channel == 0 ? 0 : 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Stopping and asking.

// Channel 0 plays a song, channel 1 an effect, channel 2 is idle.
TEST_F(Api, StopFlagsSelectEffectsAndSongs) {
    struct Case {
        s32 flags, speed;
        bool songStops, effectStops;
    };
    const std::vector<Case> cases = {
        {0, 0, false, false}, {1, 0, false, true}, {2, 0, true, false},
        {3, 0, true, true},   {2, 3, true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << k.flags << " speed " << k.speed);
        start(3, 1, {Bytes{}, held}, {0, 5});
        KivStartSong(buildSong({held}));
        KivStartEffect(1);
        frames(1);
        KivStop(k.flags, k.speed);
        // With speed 0 no frame runs here, and both channels are still busy right after KivStop:
        // the stop itself happens in a frame, not in the call. With speed 3 the song lasts through
        // frames 2 to 4 and ends in frame 5.
        frames(static_cast<u32>(k.speed));
        EXPECT_EQ(KivAsk(KIV_EFFECTS | KIV_SONGS), 2) << "a fade of n frames stops in the frame after";
        frames(1);
        EXPECT_EQ(channel(0).seq_ptr == 0, k.songStops);
        EXPECT_EQ(channel(1).seq_ptr == 0, k.effectStops);
        EXPECT_EQ(channel(1).seq_ptr == 0, KivAsk(KIV_EFFECTS) == 0);
    }
}

TEST_F(Api, AskCountsTheBusyChannelsOfTheSelectedKinds) {
    start(5, 1, {Bytes{}, held}, {0, 5});
    KivStartSong(buildSong({held, held}));
    KivStartEffect(1);
    struct Case {
        s32 flags, busy;
    };
    for (const Case &k : std::vector<Case>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}) {
        EXPECT_EQ(KivAsk(k.flags), k.busy) << "flags " << k.flags;
    }
}

// ---------------------------------------------------------------------------------------------
// Handles.

// Idle channels carry handle 0 too: handle 0 must reach none of them.
TEST_F(Api, HandleZeroChangesNothingAnywhere) {
    KivStartSong(buildSong({held}));
    frames(1);
    struct Case {
        const char *name;
        std::function<s32(s32)> call;
    };
    // The arguments of 1 for volume and pan differ from the 128 of a fresh channel, so a write to
    // an idle channel would change bytes in the snapshot.
    const std::vector<Case> cases = {
        {"KivHandleStop", [](s32 h) { return KivHandleStop(h, 0); }},
        {"KivHandleAsk", [](s32 h) { return KivHandleAsk(h); }},
        {"KivHandleSetVolume", [](s32 h) { return KivHandleSetVolume(h, 1); }},
        {"KivHandleSetPan", [](s32 h) { return KivHandleSetPan(h, 1); }},
        {"KivHandleSetFreqOffset", [](s32 h) { return KivHandleSetFreqOffset(h, 3.0f); }},
        {"KivHandleSetTempo", [](s32 h) { return KivHandleSetTempo(h, 3); }},
        {"KivHandleSetReverb", [](s32 h) { return KivHandleSetReverb(h, 3); }},
        {"KivHandleGetPtrAddr", [](s32 h) { return static_cast<s32>(KivHandleGetPtrAddr(h)); }},
    };
    for (const Case &k : cases) {
        for (s32 handle : {0, 99}) {
            SCOPED_TRACE(testing::Message() << k.name << " with handle " << handle);
            std::vector<u8> before = channelBytes();
            EXPECT_EQ(k.call(handle), 0);
            EXPECT_EQ(channelBytes(), before);
        }
    }
}

// Two channels play the song; the third plays another song that must not be touched.
TEST_F(Api, HandleSettersReachEveryChannelOfTheHandle) {
    struct Case {
        const char *name;
        std::function<s32(s32)> call;
        std::function<void(const KivChannel &)> check;
        std::string sent; // call of voice 0 in the next frame ("" = none looked for)
    };
    // The calls come between frames 1 and 2, so a sent line starts with frame 2. The vol lines end
    // with 16666, the frame time at 60 frames a second.
    const std::vector<Case> cases = {
        {"volume", [](s32 h) { return KivHandleSetVolume(h, 64); },
         [](const KivChannel &c) { EXPECT_EQ(c.user_volume, 64); }, "2 vol 0 16001 16666"},
        {"pan", [](s32 h) { return KivHandleSetPan(h, 64); },
         [](const KivChannel &c) { EXPECT_EQ(c.user_pan, 64); }, "2 pan 0 32"},
        {"frequency offset", [](s32 h) { return KivHandleSetFreqOffset(h, 1.5f); },
         [](const KivChannel &c) {
             EXPECT_EQ(c.pitch_offset, 1.5f);
             EXPECT_EQ(c.sent_pitch, c.note_pitch + 1.5f);
         },
         ""},
        {"stop", [](s32 h) { return KivHandleStop(h, 2); },
         [](const KivChannel &c) {
             // A speed of 2 gives a fade of 2 frames, and the frame run after the call has used
             // one.
             EXPECT_EQ(c.fade_total, 2);
             EXPECT_EQ(c.fade_left, 1);
         },
         "2 vol 0 16002 16666"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        start(4);
        s32 h = KivStartSong(buildSong({heldLoud, heldLoud}));
        // Lands on channel 2 under another handle; its fields must keep the values of a fresh
        // channel, where a fade_left of -1 means no fade is running.
        KivStartSong(buildSong({heldLoud}));
        frames(1);
        // The return value is the number of channels reached, here the song's two.
        EXPECT_EQ(k.call(h), 2);
        frames(1);
        k.check(channel(0));
        k.check(channel(1));
        EXPECT_EQ(channel(2).user_volume, 128);
        EXPECT_EQ(channel(2).user_pan, 128);
        EXPECT_EQ(channel(2).pitch_offset, 0.0f);
        EXPECT_EQ(channel(2).fade_left, -1);
        if (!k.sent.empty()) {
            Lines sent = log(2);
            EXPECT_NE(std::find(sent.begin(), sent.end(), k.sent), sent.end()) << k.sent;
        }
    }
}

TEST_F(Api, HandleStopWithSpeedZeroStopsAtTheNextFrame) {
    s32 h = KivStartSong(buildSong({held, held}));
    frames(1);
    EXPECT_EQ(KivHandleStop(h, 0), 2);
    // Speed 0 is stored as a total of 1, yet the channels stop in the very next frame, frame 2 of
    // the log.
    EXPECT_EQ(channel(0).fade_total, 1);
    frames(1);
    EXPECT_EQ(KivHandleAsk(h), 0);
    EXPECT_EQ(log("stop"), (Lines{"2 stop 0", "2 stop 1"}));
}

TEST_F(Api, TempoScaleIsLimited) {
    struct Case {
        s32 tempo;
        s16 used;
        u16 step; // 409 * used >> 7
    };
    // The scale is held between 1 and 256, and 128 would leave the tempo as it is. 300 becomes
    // 256, which gives 409 * 256 >> 7 = 818; 64 gives 204, because the shift drops the half.
    const std::vector<Case> cases = {{-5, 1, 3},    {0, 1, 3},       {1, 1, 3},
                                     {64, 64, 204}, {256, 256, 818}, {300, 256, 818}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "tempo " << k.tempo);
        start(4);
        s32 h = KivStartSong(buildSong({held}));
        EXPECT_EQ(KivHandleSetTempo(h, k.tempo), 1);
        EXPECT_EQ(channel(0).user_tempo, k.used);
        EXPECT_EQ(channel(0).tempo_step, k.step);
        EXPECT_EQ(channel(0).base_tempo_step, 409);
    }
}

// The new reverb goes out with the channel's next note: the sequence sets 100, so the mix is
// r + ((128 - r) * 100 >> 7).
TEST_F(Api, ReverbIsLimitedAndSentWithTheNextNote) {
    struct Case {
        s32 reverb;
        u8 used;
        int mix;
    };
    // The limits are 0 and 127. For 64 the mix is 64 + (64 * 100 >> 7) = 64 + 50 = 114; for 127
    // the second part is 100 >> 7 = 0, so the mix stays at 127.
    const std::vector<Case> cases = {
        {-5, 0, 100}, {0, 0, 100}, {64, 64, 114}, {127, 127, 127}, {200, 127, 127}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "reverb " << k.reverb);
        start(4);
        // The first note is short enough for the second to start in frame 2, so the log holds one
        // mix from before the change and one from after.
        s32 h = KivStartSong(buildSong({Bytes{REVERB, 100, 0, 2, 0, 4, STOP}}));
        frames(1);
        EXPECT_EQ(KivHandleSetReverb(h, k.reverb), 1);
        EXPECT_EQ(channel(0).user_reverb, k.used);
        frames(1);
        EXPECT_EQ(log("fxmix"), (Lines{"1 fxmix 0 100", "2 fxmix 0 " + std::to_string(k.mix)}));
    }
}

// ---------------------------------------------------------------------------------------------
// Banks.

// The host's current bank is `current`, which differs from the default bank; a bank-specific start
// uses its bank only when initialised, and leaves the default bank current afterwards.
TEST_F(Api, BankStartsUseOnlyInitialisedBanks) {
    enum class BankArg { Initialised, Uninitialised, Null };
    struct Start {
        const char *name;
        std::function<s32(u32)> call;
    };
    const std::vector<Start> starts = {
        {"KivBankStartSong", [](u32 b) { return KivBankStartSong(b, buildSong({held})); }},
        {"KivBankStartEffect", [](u32 b) { return KivBankStartEffect(b, 1); }},
        {"KivBankStartEffect2", [](u32 b) { return KivBankStartEffect2(b, 1, 128, 128, 0, -1); }},
    };
    for (const Start &s : starts) {
        for (BankArg arg : {BankArg::Initialised, BankArg::Uninitialised, BankArg::Null}) {
            SCOPED_TRACE(testing::Message() << s.name << " with bank kind " << static_cast<int>(arg));
            start(4, 1, {Bytes{}, held}, {0, 5});
            // Three banks with the same layout at different addresses, so the wave record in the
            // start line tells which one was used. fresh is left uninitialised.
            Bank current = buildBank(), fresh = buildBank(), used = buildBank();
            KivBankInitialize(current.bank, current.samples);
            KivBankInitialize(used.bank, used.samples);
            // Makes the current bank differ from the default one set by start; otherwise a
            // fallback to either would look the same.
            kiv_init_bank = current.bank;
            u32 argument = arg == BankArg::Initialised     ? used.bank
                           : arg == BankArg::Uninitialised ? fresh.bank
                                                           : 0;
            // An uninitialised bank or a null one does not make the start fail: it goes ahead with
            // the current bank.
            const Bank &expected = arg == BankArg::Initialised ? used : current;

            s32 h = s.call(argument);
            EXPECT_EQ(kiv_init_bank, kiv_default_bank);
            EXPECT_EQ(KivHandleGetPtrAddr(h), expected.bank);
            // The first note starts after the default bank is back in place, so the right wave
            // shows that the channel kept its own bank.
            frames(1);
            EXPECT_EQ(log("start"), (Lines{"1 start 0 " + waveHex(expected.waveRecords[0])}));
        }
    }
}

TEST_F(Api, PointerBankOfAHandleIsGoneWhenItEnds) {
    // A short note and then STOP, so the song is over within the two frames run below.
    s32 h = KivStartSong(buildSong({Bytes{0, 1, STOP}}));
    EXPECT_EQ(KivHandleGetPtrAddr(h), bank.bank);
    frames(2);
    EXPECT_EQ(KivHandleGetPtrAddr(h), 0u);
}

} // namespace
