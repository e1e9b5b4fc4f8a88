// The frame handler, event fetch and channel management, driven frame by frame through the
// synthesizer log.
#include "kiv_fixture.h"
#include "player_internal.h"

using namespace kivtest;

namespace {

using Lines = std::vector<std::string>;

// Feeds hand-written sequence bytes to the player and checks channel fields and synthesizer log
// lines after a chosen number of frames. A test builds and starts a song, adjusts the channel,
// then runs frames; that order matters because the first frame already reads events. A tick is 256
// clock units, and an event is read once the clock has passed its time. Log lines begin with their
// frame number, and log(n) gives those from frame n on.
class Engine : public KivTest {
protected:
    // Starts a one-track song and gives its channel a full-level envelope, so that notes sound.
    u32 startTrack(const Bytes &track) {
        u32 song = buildSong({track});
        KivStartSong(song);
        // Has to come before the first frame: with no envelope the wave still starts, but the
        // volume sent stays 0.
        loadFullEnvelope(channel(0));
        return song;
    }
    void loadFullEnvelope(KivChannel &c) {
        __KivIntLoadEnvelope(&c, Bytes{1, 127, 0, 127, 0, 127, 15}.load());
    }
    std::string wave(int i) const { return hex(bank.waveRecords[static_cast<size_t>(i)]); }
};

// One frame adds 409 to the clock, about 1.6 ticks. That passes time 0 but not the second note,
// due at 4 * 256 = 1024.
TEST_F(Engine, FirstFrameReadsTheEventsDueAtTimeZero) {
    startTrack(Bytes{0x3C, 0x04, 0x3E, 0x04, 0x80});
    frames(1);
    EXPECT_EQ(channel(0).clock, 409u);
    EXPECT_EQ(channel(0).note_ticks, 4);
    EXPECT_EQ(channel(0).next_note_clock, 4u * 256);
    EXPECT_EQ(log(), (Lines{"1 start 0 " + wave(0), "1 fxmix 0 0", "1 pitch 0 1", "1 vol 0 32004 16666",
                            "1 pan 0 64"}));
}

TEST_F(Engine, ZeroLengthNoteTakesNoTime) {
    startTrack(Bytes{0x3C, 0x00, 0x3E, 0x04, 0x80});
    frames(1);
    KivChannel &c = channel(0);
    EXPECT_EQ(c.note_start_clock, 0u);
    EXPECT_EQ(c.next_note_clock, 4u * 256);
    EXPECT_EQ(c.note_pitch, 2.0f) << "the second note of the same frame is the one set up";
}

// A restart of a sounding voice: the old sound glides to 0 in one frame, the new wave starts in the next.
TEST_F(Engine, RestartOfASoundingVoiceSpansTwoFrames) {
    // The first note ends at 2 * 256 = 512, which frame 2 passes with clock 818. Pitch 0x3E lies
    // two semitones above 0x3C, hence the ratio 1.122.
    startTrack(Bytes{0x3C, 0x02, 0x3E, 0x10, 0x80});
    frames(3);
    EXPECT_EQ(log(2), (Lines{"2 vol 0 0 16666", "3 stop 0", "3 start 0 " + wave(0), "3 pitch 0 1.12246203",
                             "3 vol 0 32004 16666"}));
}

TEST_F(Engine, EndOfSequenceSilencesAndStopsTheVoiceAndFreesTheChannel) {
    // Unlike a restart, the end sends the glide to 0 and the stop in the same frame.
    startTrack(Bytes{0x3C, 0x02, 0x80});
    frames(2);
    EXPECT_EQ(log(2), (Lines{"2 vol 0 0 16666", "2 stop 0"}));
    EXPECT_EQ(channel(0).seq_ptr, 0u);
    EXPECT_EQ(channel(0).handle, 0);
    EXPECT_EQ(channel(0).song, 0u);
    EXPECT_EQ(channel(0).voice_on, 0);
}

// Note lengths in the count encoding, and the note event forms with velocity and fixed length.
TEST_F(Engine, NoteEventForms) {
    // A length byte below 0x80 is the count itself. Otherwise its low seven bits are the high part
    // and the next byte the low part: 0x81 0x00 is 256 and 0xFF 0xFE is 32766.
    struct Case {
        Bytes track;
        u8 velocityInData;
        u16 fixedLength;
        u32 eventBytes;
        u16 ticks;
        u8 velocity;
    } cases[] = {
        {Bytes{0x3C, 0x05, 0x80}, 0, 0, 2, 5, 127},
        {Bytes{0x3C, 0x80, 0x05, 0x80}, 0, 0, 3, 5, 127},
        {Bytes{0x3C, 0x81, 0x00, 0x80}, 0, 0, 3, 256, 127},
        {Bytes{0x3C, 0xFF, 0xFE, 0x80}, 0, 0, 3, 32766, 127},
        {Bytes{0x3C, 0x40, 0x80}, 1, 6, 2, 6, 0x40},
        {Bytes{0x3C, 0x40, 0x07, 0x80}, 1, 0, 3, 7, 0x40},
        {Bytes{0x3C, 0x80}, 0, 9, 1, 9, 127},
    };
    for (const Case &t : cases) {
        start(4);
        u32 song = buildSong({t.track});
        KivStartSong(song);
        KivChannel &c = channel(0);
        // Set between the start and the first frame, since that frame reads the note. With a fixed
        // length the event holds no length byte, so in the last case 0x80 after the pitch is left
        // unread as the next event.
        c.velocity_in_data = t.velocityInData;
        c.fixed_length = t.fixedLength;
        frames(1);
        EXPECT_EQ(c.seq_ptr - c.seq_start, t.eventBytes) << t.track.size();
        EXPECT_EQ(c.note_ticks, t.ticks);
        EXPECT_EQ(c.velocity, t.velocity);
    }
}

TEST_F(Engine, LengthOnceReadsOneLengthUnderAFixedLength) {
    startTrack(Bytes{0x3C, 0x09, 0x3E, 0x80});
    KivChannel &c = channel(0);
    c.fixed_length = 3;
    c.length_once = 1;
    // A step of nine ticks makes the second note due in frame 2, where the clock is 4608 and the
    // first note ended at 2304.
    c.tempo_step = 256 * 9;
    frames(1);
    EXPECT_EQ(c.note_ticks, 9);
    EXPECT_EQ(c.length_once, 0);
    frames(1);
    EXPECT_EQ(c.note_ticks, 3);
}

TEST_F(Engine, ReleaseEventEntersReleaseOnceAndStillTakesTime) {
    // The first release is due at 512 and read at clock 768. The second is due at 1024, read at
    // 1280 in frame 5, and moves the next event to 1024 + 3 * 256 = 7 * 256.
    startTrack(Bytes{0x3C, 0x02, 0x60, 0x02, 0x60, 0x03, 0x3C, 0x01, 0x80});
    KivChannel &c = channel(0);
    c.tempo_step = 256;
    c.cutoff_ticks = 100; // keeps the note's own release time out of the way
    frames(3);            // the release event is read in frame 3 (clock 768 > 512)
    EXPECT_EQ(c.env_phase, KIV_ENV_RELEASE);
    EXPECT_EQ(c.release_clock, 768u);
    EXPECT_EQ(c.release_level, 127);
    u8 level = c.env_level;
    frames(2); // the second release event, in frame 5
    EXPECT_EQ(c.release_clock, 768u) << "a release while releasing changes nothing";
    EXPECT_EQ(c.next_note_clock, 7u * 256) << "but still takes its time";
    EXPECT_LT(c.env_level, level);
    EXPECT_EQ(log("start", 2), Lines{}) << "release events start no wave";
}

TEST_F(Engine, HeldNoteReadsNothingMoreUntilItsChannelIsEnded) {
    startTrack(Bytes{0x3C, 0xFF, 0xFF, 0x3E, 0x01, 0x80});
    KivChannel &c = channel(0);
    // Nearly 256 ticks pass per frame, so a length of 0x7FFF taken literally would run out after
    // about 128 frames. Count bytes 0xFF 0xFF therefore mean a note without an end.
    c.tempo_step = 0xFFFF;
    frames(600); // the clock passes 0x7FFF ticks long before this
    EXPECT_EQ(c.note_ticks, 0x7FFF);
    EXPECT_EQ(c.seq_ptr, c.seq_start + 3);
    EXPECT_EQ(log("start"), Lines{"1 start 0 " + wave(0)});
    c.fade_left = 0; // a stop with speed 0
    c.fade_total = 1;
    frames(1);
    EXPECT_EQ(c.seq_ptr, 0u);
    EXPECT_EQ(log(601), Lines{"601 stop 0"});
}

TEST_F(Engine, ReverbMixIsSentWithTheNextNoteOnlyWhenChanged) {
    startTrack(Bytes{0x3C, 0x01, 0x3C, 0x01, 0x3C, 0x01, 0x80});
    KivChannel &c = channel(0);
    // At one tick per frame, frames 1, 2 and 3 each start a note. Frame 2 logs no mix because
    // nothing changed. The expected values agree with a + b - a * b / 128: 64 + 64 - 32 = 96 and
    // 10 + 64 - 5 = 69.
    c.tempo_step = 256;
    c.seq_reverb = 64;
    c.user_reverb = 64;
    frames(2);
    EXPECT_EQ(log("fxmix"), Lines{"1 fxmix 0 96"});
    c.seq_reverb = 10;
    frames(1);
    EXPECT_EQ(log("fxmix", 3), Lines{"3 fxmix 0 69"});
}

TEST_F(Engine, DrumEntrySetsWavePanEnvelopeAndPitch) {
    SongLayout layout;
    layout.tracks = {Bytes{0x24, 0x10, 0x80}};
    layout.envelopes = {KivEnvelopeDef{1, 0, 1, 127, 1, 127, 1}, KivEnvelopeDef{2, 10, 3, 100, 4, 50, 6}};
    std::vector<KivDrumEntry> map(0x25, KivDrumEntry{0, 0, 0, 0});
    // Wave 2, envelope 1, pan 201 and note 62. The pan is halved to 100, and the note counts from
    // 60, giving pitch 2.
    map[0x24] = KivDrumEntry{2, 1, 201, 62};
    layout.drumMaps = {map};
    u32 song = buildSong(layout);
    KivStartSong(song);
    KivChannel &c = channel(0);
    // The start turns the table's pointer into an address but leaves its words as offsets, so the
    // song address is added here, after the start.
    c.drum_map = song + ovi::rd32(ovi::rd32(song + kSongDrumMaps));
    frames(1);
    EXPECT_EQ(c.wave_number, 2);
    EXPECT_EQ(c.pan, 100);
    EXPECT_EQ(c.env_speed, 2);
    EXPECT_EQ(c.env_start, 10);
    EXPECT_EQ(c.env_release, 6);
    EXPECT_EQ(c.note_pitch, 2.0f);
    EXPECT_EQ(log("start"), Lines{"1 start 0 " + wave(2)});
}

// Each case fills the four channels and names the channel the track must take.
TEST_F(Engine, ChannelChoiceForASongTrack) {
    std::vector<Bytes> tracks(6, Bytes{0x3C, 0x01, 0x80});
    u32 song = buildSong(tracks);
    KivStartSong(song); // remaps it; its channels are overwritten below
    // Read after the start, when the table entry has become the address that a channel's seq_start
    // is compared with.
    u32 track1 = ovi::rd32(ovi::rd32(song + kSongTracks) + 4);
    const u32 other = 0x80400000;
    struct Slot {
        bool busy;
        u16 effect;
        s32 priority;
        u32 song;
        u32 seqStart;
    };
    // The cases go from first choice to last: an idle channel, the effect of lowest priority,
    // another song's channel, the channel already on this track, then track modulo channels (5 % 4
    // = 1). A slot with effect 0 does not count as an effect, even when its priority is lower.
    struct Case {
        const char *rule;
        Slot slots[4];
        s32 track;
        s32 expected;
    } cases[] = {
        {"lowest idle",
         {{true, 3, 0, 0, 0}, {true, 0, 0, other, 0}, {false, 0, 0, 0, 0}, {false, 0, 0, 0, 0}},
         0,
         2},
        {"lowest effect priority, last of equals",
         {{true, 0, 0, other, 0}, {true, 1, 5, 0, 0}, {true, 2, 2, 0, 0}, {true, 3, 2, 0, 0}},
         0,
         3},
        {"negative priorities",
         {{true, 1, -7, 0, 0}, {true, 2, -3, 0, 0}, {true, 0, 0, other, 0}, {true, 0, 0, 0, 0}},
         0,
         0},
        {"first channel of another song",
         {{true, 0, 0, song, 0}, {true, 0, 0, other, 0}, {true, 0, 0, other, 0}, {true, 0, 0, song, 0}},
         1,
         1},
        {"channel already playing the track",
         {{true, 0, 0, song, 0}, {true, 0, 0, song, 0}, {true, 0, 0, song, track1}, {true, 0, 0, song, 0}},
         1,
         2},
        {"track modulo channels",
         {{true, 0, 0, song, 0}, {true, 0, 0, song, 0}, {true, 0, 0, song, 0}, {true, 0, 0, song, 0}},
         5,
         1},
    };
    for (const Case &t : cases) {
        for (int i = 0; i < 4; i++) {
            KivChannel &c = channel(i);
            c.seq_ptr = t.slots[i].busy ? 0x80300000 : 0;
            c.effect_number = t.slots[i].effect;
            c.priority = t.slots[i].priority;
            c.song = t.slots[i].song;
            c.seq_start = t.slots[i].seqStart;
        }
        EXPECT_EQ(__KivIntFindChannel(song, t.track), t.expected) << t.rule;
    }
}

TEST_F(Engine, RandomKeepsItsFixedSequence) {
    // Range 0 and 1 always give 0 (truncation towards zero).
    for (int k = 0; k < 20; k++) {
        EXPECT_EQ(__KivIntRandom(0), 0);
        EXPECT_EQ(__KivIntRandom(1), 0);
    }
    // The calls above may have moved the seed, so it is set again. The results lie on both sides
    // of 0, and the eighth and ninth repeat the first two.
    kiv_random_seed = 0x12345678;
    std::vector<s32> got;
    for (int k = 0; k < 9; k++)
        got.push_back(__KivIntRandom(100));
    EXPECT_EQ(got, (std::vector<s32>{20, 33, 46, 13, 27, 40, -49, 20, 33}));
    EXPECT_EQ(kiv_random_seed, 0x56782345u);
}

TEST_F(Engine, EffectNumberZeroPlaysAsASongChannel) {
    start(2, 1, {Bytes{0x3C, 0x05, 0x80}}, {3});
    // With the effects master at 0, a full volume in the log can come only from the song master.
    KivSetMasterVolume(KIV_EFFECTS, 0);
    KivStartEffect(0);
    loadFullEnvelope(channel(0));
    frames(1);
    EXPECT_EQ(channel(0).effect_number, 0);
    EXPECT_EQ(log("vol"), Lines{"1 vol 0 32004 16666"}) << "the song master volume applies";
}

TEST_F(Engine, FrameHandlerRunsOncePerFrameTime) {
    start(2, 0);
    EXPECT_EQ(kiv_next_frame_time, 20000);
    EXPECT_EQ(channel(1).tempo_step, 491);
    // The note lasts 127 * 256 = 32512 clock units, longer than the 51 * 491 = 25041 that pass, so
    // the channel is still playing when its clock is checked.
    u32 song = buildSong({Bytes{0x3C, 0x7F, 0x80}});
    KivStartSong(song);
    ovi::synthAdvance(auGlobal, 1000000);
    EXPECT_EQ(auGlobal.frame, 51u) << "frames at 0, 20000, ..., 1000000 us";
    EXPECT_EQ(channel(0).clock, 51u * 491);
}

} // namespace
