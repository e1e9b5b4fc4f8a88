// Channel sound processing: envelope, sweep, wobble, vibrato, tracks, pitch, volume and pan.
#include "kiv_fixture.h"
#include "player_internal.h"

#include <cmath>

using namespace kivtest;

namespace {

using Lines = std::vector<std::string>;

// Checks the sound stages of a channel one by one, mostly by setting its fields and clock by hand
// and calling a stage directly, so that each expected number follows from a few inputs. Where
// stages have to work together, as in fades, pitch and portamento, a song is started and whole
// frames run. Direct calls log under frame 0 because no frame has passed. Time is set as ticks *
// 256, and stages that keep state between calls need their ticks in rising order.
class Sound : public KivTest {
protected:
    // Channel 0 of a song whose single track is `track`, with a full-level envelope loaded.
    KivChannel &startTrack(const Bytes &track) {
        // The start comes first because it sets the channel up; tests then change fields through
        // the returned reference before running a frame.
        KivStartSong(buildSong({track}));
        KivChannel &c = channel(0);
        loadEnvelope(c, {1, 127, 0, 127, 0, 127, 15});
        return c;
    }
    void loadEnvelope(KivChannel &c, KivEnvelopeDef d) {
        __KivIntLoadEnvelope(&c,
                             Bytes{d.speed, d.start, d.attack, d.peak, d.decay, d.sustain, d.release}.load());
    }
    // Reads the pitch the synthesizer voice really has, not the value the channel last sent.
    f32 voicePitch() { return ovi::synthVoice(auGlobal, kivVoice(0)).pitch; }
};

TEST_F(Sound, VolumeIsTheProductOfItsFactorsScaledByMaster) {
    // The numbers agree with volume * level * velocity * user volume >> 13, limited to 0x7FFF,
    // then times master >> 15. At full level 127 * 127 * 127 * 128 >> 13 is 32005, and a master of
    // 0x7FFF takes one more off, while 0x8000 leaves it whole.
    struct Case {
        u8 volume, level, velocity;
        s16 userVolume;
        u16 master;
        u16 effect;
        s32 expected;
    } cases[] = {
        {127, 127, 127, 128, 0x7FFF, 0, 32004}, // 32005 after the shift, 32004 after the master
        {127, 127, 127, 128, 0x8000, 0, 32005},
        {127, 127, 127, 256, 0x7FFF, 0, 32766}, // above 0x7FFF before the master: limited
        {64, 127, 127, 128, 0x7FFF, 0, 16128},
        {127, 127, 127, 128, 0x4000, 3, 16002}, // an effect channel takes the effects master
    };
    for (const Case &t : cases) {
        start(1);
        // The master that should not apply is set to 0, so choosing the wrong one would give
        // volume 0.
        KivSetMasterVolume(KIV_SONGS, t.effect ? 0 : t.master);
        KivSetMasterVolume(KIV_EFFECTS, t.effect ? t.master : 0);
        KivChannel &c = channel(0);
        c.volume = t.volume;
        c.env_level = t.level;
        c.velocity = t.velocity;
        c.user_volume = t.userVolume;
        c.effect_number = t.effect;
        __KivIntSetVolumeAndPan(&c, 0);
        EXPECT_EQ(log("vol", 0), Lines{"0 vol 0 " + std::to_string(t.expected) + " 16666"}) << t.expected;
    }
}

TEST_F(Sound, PanIsScaledAndSentOnlyWhenChanged) {
    KivChannel &c = channel(0);
    c.pan = 100;
    c.user_pan = 64;
    __KivIntSetVolumeAndPan(&c, 0);
    __KivIntSetVolumeAndPan(&c, 0);
    c.user_pan = 256;
    // A 7-bit pan cannot equal 0xFF, so the next call has to send. Before this, 100 * 64 >> 7 = 50
    // was sent once for two calls. Now 100 * 256 >> 7 = 200 keeps its low seven bits, 72.
    c.sent_pan = 0xFF;
    __KivIntSetVolumeAndPan(&c, 0);
    EXPECT_EQ(log("pan", 0), (Lines{"0 pan 0 50", "0 pan 0 72"})) << "(100 * 256 >> 7) & 0x7F";
}

TEST_F(Sound, FadeScalesTheVolumeThenStopsTheChannel) {
    KivChannel &c = startTrack(Bytes{0x3C, 0xFF, 0xFF, 0x80});
    frames(2);
    // The count drops before it scales the volume, so frame 3 already plays 3/4 of 32004. Frame 6
    // reaches 0, and frame 7 finds the count used up and stops the voice.
    c.fade_left = 4;
    c.fade_total = 4;
    frames(5);
    EXPECT_EQ(log(3), (Lines{"3 vol 0 24003 16666", "4 vol 0 16002 16666", "5 vol 0 8001 16666",
                             "6 vol 0 0 16666", "7 stop 0"}));
    EXPECT_EQ(c.seq_ptr, 0u);
}

TEST_F(Sound, PitchRatioFollowsTheSeriesAndIsLimitedToTwo) {
    // Note 60 is ratio 1. Note 72 stays just under 2 because the series is cut short; note 73
    // would pass 2, so the ratio is held at 2 and the velocity set to 0.
    struct Case {
        u8 note;
        f32 ratio;
        bool silent;
    } cases[] = {{60, 1.0f, false}, {72, 1.9999833f, false}, {73, 2.0f, true}, {61, 1.0594631f, false}};
    for (const Case &t : cases) {
        start(1);
        KivChannel &c = startTrack(Bytes{t.note, 0x10, 0x80});
        frames(1);
        EXPECT_FLOAT_EQ(voicePitch(), t.ratio) << int(t.note);
        EXPECT_EQ(c.velocity == 0, t.silent);
        EXPECT_EQ(ovi::synthVoice(auGlobal, kivVoice(0)).volume == 0, t.silent);
    }
}

TEST_F(Sound, PowerOfTwoSeries) {
    EXPECT_EQ(__KivIntPowerOf2(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(__KivIntPowerOf2(1.0f), 1.9999833f);
    EXPECT_FLOAT_EQ(__KivIntPowerOf2(1.0f / 12.0f), 1.0594631f);
    // The exact value is 1/32 = 0.03125. The series falls short of 32 for 5, so its inverse comes
    // out larger.
    EXPECT_NEAR(__KivIntPowerOf2(-5.0f), 0.0334f, 0.0001f);
    // Below 0 the series value for -x, as a float, is inverted in double precision.
    f32 s = __KivIntPowerOf2(0.75f);
    EXPECT_EQ(__KivIntPowerOf2(-0.75f), static_cast<f32>(1.0 / static_cast<f64>(s)));
}

TEST_F(Sound, PitchAddsOffsetsBendAndTransposeAndSkipsTheTransposeOnce) {
    KivChannel &c = startTrack(Bytes{0x3C, 0x7F, 0x80});
    // The two offsets cancel and the note itself is pitch 0, so what is sent shows the transpose
    // alone: 0 in the first frame, 12 in the second.
    c.transpose = 12;
    c.skip_transpose = 1;
    c.bend_offset = 0.5f;
    c.pitch_offset = -0.5f;
    frames(1);
    EXPECT_EQ(c.sent_pitch, 0.0f) << "the transpose is left out once";
    frames(1);
    EXPECT_EQ(c.sent_pitch, 12.0f);
    EXPECT_EQ(log("pitch").size(), 2u);
    frames(3);
    EXPECT_EQ(log("pitch").size(), 2u) << "an unchanged pitch is not sent again";
}

TEST_F(Sound, EnvelopeAttackDecaySustainAndRelease) {
    KivChannel &c = channel(0);
    // Attack climbs 120 in 4 ticks, 30 a tick; decay falls from 120 to 80 in 8 ticks, 5 a tick;
    // the level then holds from tick 12.
    loadEnvelope(c, {1, 0, 4, 120, 8, 80, 15});
    c.note_ticks = 0x7FFF; // no release time
    __KivIntInitEnvelope(&c);
    std::vector<int> levels;
    for (u32 tick = 0; tick <= 14; tick++) {
        c.clock = tick * 256;
        __KivIntProcessEnvelope(&c);
        levels.push_back(c.env_level);
    }
    EXPECT_EQ(levels, (std::vector<int>{0, 30, 60, 90, 120, 115, 110, 105, 100, 95, 90, 85, 80, 80, 80}));
    EXPECT_EQ(c.env_phase, KIV_ENV_SUSTAIN);

    // The release starts when the clock reaches release_clock and falls from the level held then,
    // 80, over 15 ticks.
    c.release_clock = c.clock = 20 * 256; // the release begins
    std::vector<int> release;
    for (u32 tick = 20; tick <= 36; tick += 4) {
        c.clock = tick * 256;
        __KivIntProcessEnvelope(&c);
        release.push_back(c.env_level);
    }
    // 80 - trunc(u / 15 * 80) for u = 0, 4, 8, 12; ended at 16.
    EXPECT_EQ(release, (std::vector<int>{80, 59, 38, 16, 0}));
    EXPECT_EQ(c.env_phase, KIV_ENV_ENDED);
}

TEST_F(Sound, EnvelopeStepsEverySpeedFramesAndReleasesAtOnce) {
    KivChannel &c = channel(0);
    // With speed 3 the level moves on every third call and time counts in units of three ticks. At
    // tick 6 one unit of the ten-unit attack is over, which gives 90 / 10 = 9.
    loadEnvelope(c, {3, 0, 10, 90, 1, 90, 4});
    c.note_ticks = 0x7FFF;
    __KivIntInitEnvelope(&c);
    std::vector<int> levels;
    for (u32 tick = 1; tick <= 6; tick++) {
        c.clock = tick * 256;
        __KivIntProcessEnvelope(&c);
        levels.push_back(c.env_level);
    }
    // Steps at ticks 3 and 6 only, with u = ticks * 341 >> 10: 0 at tick 3 (1023 >> 10), 1 at tick 6.
    EXPECT_EQ(levels, (std::vector<int>{0, 0, 0, 0, 0, 9}));
    c.clock = 7 * 256;
    c.release_clock = c.clock;
    __KivIntProcessEnvelope(&c);
    EXPECT_EQ(c.env_phase, KIV_ENV_RELEASE) << "the release step does not wait for the countdown";
    EXPECT_EQ(c.release_level, 9);
    EXPECT_EQ(c.env_countdown, 3);
}

TEST_F(Sound, ReleaseTimeFromCutoffOrEndit) {
    KivChannel &c = channel(0);
    // The note runs from 1000 to 6120. Four endit ticks put the release 16 ticks after the start,
    // at 5096; a cutoff counts from the start instead, so 3 gives 1768. A held note gets a time
    // too far off to be reached.
    c.note_start_clock = 1000;
    c.next_note_clock = 1000 + 20 * 256;
    c.note_ticks = 20;
    c.endit_ticks = 4;
    __KivIntInitEnvelope(&c);
    EXPECT_EQ(c.release_clock, 1000u + 16 * 256);
    c.cutoff_ticks = 0x10;
    __KivIntInitEnvelope(&c);
    EXPECT_EQ(c.release_clock, 1000u + 16 * 256);
    c.cutoff_ticks = 3;
    __KivIntInitEnvelope(&c);
    EXPECT_EQ(c.release_clock, 1000u + 3 * 256);
    c.note_ticks = 0x7FFF;
    __KivIntInitEnvelope(&c);
    EXPECT_EQ(c.release_clock, 0x7FFFFFFFu);
}

TEST_F(Sound, ChannelWithoutEnvelopeDefinitionStaysSilent) {
    // No envelope is loaded here, unlike in startTrack. Both notes still start their wave, at
    // volume 0.
    KivStartSong(buildSong({Bytes{0x3C, 0x02, 0x3E, 0x02, 0x80}}));
    frames(4);
    EXPECT_EQ(log("start").size(), 2u);
    for (const std::string &line : log("vol"))
        EXPECT_NE(line.find(" vol 0 0 "), std::string::npos) << line;
}

// Plain and raised stretches of the wobble, as frame counts from the note start.
std::vector<int> wobbleRuns(KivChannel &c, u8 on, u8 off, int frameCount) {
    c.wobble_amount = 5;
    c.wobble_on = on;
    c.wobble_off = off;
    c.wobble_now = 0;
    c.wobble_count = off;
    std::vector<int> runs;
    // No wobble value equals -1, so the first frame opens a run; without that runs.back() would be
    // called on an empty vector.
    f32 last = -1.0f;
    for (int f = 0; f < frameCount; f++) {
        f32 v = __KivIntProcessWobble(&c);
        if (v != last)
            runs.push_back(0);
        runs.back()++;
        last = v;
    }
    return runs;
}

TEST_F(Sound, WobbleStretches) {
    KivChannel &c = channel(0);
    EXPECT_EQ(wobbleRuns(c, 2, 3, 13), (std::vector<int>{2, 2, 3, 2, 3, 1}));
    // The count starts at the plain length and is lowered before use, so the first plain stretch
    // is one frame short. A length of 0 wraps in eight bits and acts as 256.
    EXPECT_EQ(wobbleRuns(c, 2, 0, 255 + 2 + 256 + 1), (std::vector<int>{255, 2, 256, 1}));
}

TEST_F(Sound, PanSweepBouncesBetweenTheSides) {
    KivChannel &c = channel(0);
    c.pan = 100;
    // A speed of 64 moves the pan one step per tick. From 100 it goes down to 0 at tick 100 and up
    // to 127 at tick 227, where it stays one tick more before turning back.
    c.sweep_speed = 64;
    c.note_start_clock = 0;
    __KivIntInitSweep(&c);
    std::vector<int> pans(260);
    for (u32 tick = 1; tick < pans.size(); tick++) {
        c.clock = tick * 256;
        __KivIntProcessSweep(&c);
        pans[tick] = c.pan;
    }
    EXPECT_EQ(pans[1], 99);
    EXPECT_EQ(pans[99], 1);
    EXPECT_EQ(pans[100], 0);
    EXPECT_EQ(pans[101], 1);
    EXPECT_EQ(pans[227], 127);
    EXPECT_EQ(pans[228], 127);
    EXPECT_EQ(pans[229], 126);

    // Half a step per tick, caught up over many ticks in one call.
    c.pan = 10;
    c.sweep_speed = 32;
    __KivIntInitSweep(&c);
    // Leaves 20 ticks owing, which at half a step each are 10 steps. A pan of 10 on the left moves
    // right, to 20, where 100 moved left.
    c.sweep_clock = 0;
    c.clock = 20 * 256;
    __KivIntProcessSweep(&c);
    EXPECT_EQ(c.pan, 20);
    EXPECT_EQ(c.sweep_clock, c.clock);
}

TEST_F(Sound, PortamentoGlidesOverItsTicks) {
    KivChannel &c = startTrack(Bytes{60, 0x04, 72, 0x10, 0x80});
    c.tempo_step = 256;
    // The glide covers the 12 semitones between the notes in 4 ticks, 3 per frame, and then stays
    // at 12.
    c.porta_ticks = 4;
    c.porta_now = 0.0f; // what the portamento command sets from the current note's pitch
    frames(1);
    c.retrigger_off = 1; // keep the voice running so every frame sends its pitch
    frames(3);
    std::vector<f32> porta;
    for (int f = 5; f <= 10; f++) {
        frames(1);
        porta.push_back(c.porta_now);
    }
    // Frame 5 plays the new note at age 0, frame 7 at age 2, frame 9 at age 4.
    EXPECT_EQ(porta, (std::vector<f32>{0.0f, 3.0f, 6.0f, 9.0f, 12.0f, 12.0f}));
    EXPECT_FLOAT_EQ(voicePitch(), 1.9999833f);
}

TEST_F(Sound, VibratoKeepsThePreviousOffsetDuringItsDelay) {
    KivChannel &c = channel(0);
    c.vib_rate = 8;
    c.vib_depth = 1.0f;
    c.vib_delay = 3;
    c.vib_now = 0.25f;
    for (u16 age = 0; age <= 3; age++) {
        c.note_age = age;
        EXPECT_EQ(__KivIntProcessVibrato(&c), 0.25f) << age;
    }
    // The angle is 2 * pi * (age - delay) / rate: age 4 gives 1/8 of a turn and age 9 gives 6/8.
    // The negative depth turns the sine of -1 into an offset of +2.
    c.note_age = 4;
    EXPECT_FLOAT_EQ(__KivIntProcessVibrato(&c), std::sin(3.1415926f / 4));
    c.note_age = 9;
    c.vib_depth = -2.0f;
    EXPECT_FLOAT_EQ(__KivIntProcessVibrato(&c), -2.0f * std::sin(3.1415926f * 1.5f));
}

TEST_F(Sound, VolumeTrackEntryDurations) {
    KivChannel &c = channel(0);
    // A value byte with the top bit set is followed by a count and lasts count + 2 ticks; one
    // without it lasts a single tick. So 5 holds for 2 ticks, 6 for 1, and 7 for 256 + 2.
    c.vol_track_ptr = Bytes{0x85, 0x00, 0x06, 0x87, 0x81, 0x00, 0x08}.load();
    std::vector<int> volumes(263);
    for (u32 tick = 1; tick < volumes.size(); tick++) {
        c.clock = tick * 256;
        __KivIntProcessContinuousVolume(&c);
        volumes[tick] = c.volume;
    }
    EXPECT_EQ(volumes[1], 5);
    EXPECT_EQ(volumes[2], 5);
    EXPECT_EQ(volumes[3], 6);
    EXPECT_EQ(volumes[4], 7);
    EXPECT_EQ(volumes[261], 7) << "0x87 0x81 0x00 holds 258 ticks";
    EXPECT_EQ(volumes[262], 8);
}

TEST_F(Sound, PitchBendTrackSetsValueAndOffset) {
    KivChannel &c = channel(0);
    // Bend values centre on 64: 0x4A is +10 and 0x36 is -10, which a range of 0.5 turns into 5 and
    // -5. The third value is 64 itself, with a count of 3.
    c.bend_track_ptr = Bytes{0x4A, 0x36, 0x80 | 0x40, 0x03}.load();
    c.bend_range = 0.5f;
    std::vector<f32> offsets;
    for (u32 tick = 1; tick <= 4; tick++) {
        c.clock = tick * 256;
        __KivIntProcessContinuousPitchBend(&c);
        offsets.push_back(c.bend_offset);
    }
    EXPECT_EQ(offsets, (std::vector<f32>{5.0f, -5.0f, 0.0f, 0.0f}));
    EXPECT_EQ(c.bend_value, 0.0f);
    EXPECT_EQ(c.bend_track_wait, 4) << "d + 2 - 1 ticks left";
}

} // namespace
