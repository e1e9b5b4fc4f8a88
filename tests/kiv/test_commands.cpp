// The sequence commands, played through the engine one tick per frame and checked through the
// channel fields they set and the synthesizer calls that follow.
#include "kiv_fixture.h"
#include "player_internal.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace kivtest;

namespace {

using Lines = std::vector<std::string>;

// Command bytes in jumptable order.
enum : u8 {
    // The values run on from 0x80 without gaps, so adding, dropping or moving an enumerator shifts
    // the byte of each one after it. Notes in the tracks below use bytes under 0x80.
    STOP = 0x80,
    WAVE,
    PORT,
    PORTOFF,
    DEFA,
    TEMPO,
    CUTOFF,
    ENDIT,
    VIBUP,
    VIBDOWN,
    VIBOFF,
    LENGTH,
    IGNORE,
    TRANS,
    IGNORE_TRANS,
    DISTORT,
    ENVELOPE,
    ENVOFF,
    ENVON,
    TROFF,
    TRON,
    FOR,
    NEXT,
    WOBBLE,
    WOBBLEOFF,
    VELON,
    VELOFF,
    VELOCITY,
    PAN,
    STEREO,
    DRUMS,
    DRUMSOFF,
    PRINT,
    GOTO,
    REVERB,
    RANDNOTE,
    RANDVOLUME,
    RANDPAN,
    VOLUME,
    STARTFX,
    BENDRANGE,
    SWEEP
};
// STOP is 0x80 and SWEEP stands 41 places later, which gives 0xA9. This catches an enumerator
// added or lost, but not two that have changed places.
static_assert(SWEEP == 0xA9);

// Negative, so it cannot be confused with a note number in an expected list.
constexpr int kEnded = -1;

// The usual pattern of a test: play() puts a track on a channel, trace() or frames() advances it,
// and the channel fields are compared with the ticks worked out by hand from the track.
class Commands : public KivTest {
protected:
    // Starts a song and lets its channels advance exactly one tick per frame, so that the event due at
    // tick k is read in frame k + 1. Returns the song's handle.
    s32 play(const SongLayout &layout) {
        // The step is overwritten after the start and before the first frame, so tick 0 already
        // runs at the fixed rate. A Ftempo in the track would replace the step again, which is why
        // the tempo tests start their songs directly.
        s32 handle = KivStartSong(buildSong(layout));
        // Channels are picked by handle, so a song or effect started separately keeps its own
        // rate. A step of 256 is one whole tick: at 409 a channel would advance about 1.6 ticks
        // per frame.
        for (int i = 0; i < max_channels; i++)
            if (channel(i).handle == handle)
                channel(i).tempo_step = 256;
        return handle;
    }
    s32 play(const Bytes &track) {
        SongLayout layout;
        layout.tracks = {track};
        return play(layout);
    }

    // Pitch offset of a wave of the default bank (its converted fine-tune entry).
    f32 waveOffset(int wave) const {
        // Two reads: the bank holds the address of its fine-tune table, and the table holds one
        // 4-byte float per wave.
        return ovi::rdf(ovi::rd32(bank.bank + kBankFineTune) + 4u * static_cast<u32>(wave));
    }
    // Note number sounding on a channel, or kEnded once the channel is idle.
    int noteOf(const KivChannel &c) const {
        // A sequence pointer of 0 marks an idle channel. It is tested first because the pitch of
        // the last note may still stand in the fields.
        if (c.seq_ptr == 0)
            return kEnded;
        // note_pitch is the note number plus the fine-tune of the wave, so taking the offset away
        // and rounding gives the number back despite float error. Transposition is not part of
        // note_pitch, but a drum note yields the pitch from its map entry.
        return static_cast<int>(std::lround(c.note_pitch - waveOffset(c.wave_number)));
    }
    // The value of a channel's field after each of n frames.
    template <typename Field> std::vector<int> trace(int n, Field field, int i = 0) {
        // Each round runs the frame first and samples afterwards, so element 0 is the state after
        // tick 0 was read and element k belongs to tick k.
        std::vector<int> values;
        for (int f = 0; f < n; f++) {
            frames(1);
            values.push_back(field(channel(i)));
        }
        return values;
    }
    std::vector<int> notes(int n) {
        return trace(n, [this](const KivChannel &c) { return noteOf(c); });
    }
};

// Whether a log holds a line, or with `prefix` a line that begins with it.
bool contains(const Lines &log, const std::string &line, bool prefix = false) {
    // The prefix form is for calls whose tail varies, such as a voice start that ends in a wave
    // address.
    for (const std::string &l : log)
        if (prefix ? l.starts_with(line) : l == line)
            return true;
    return false;
}

// An envelope that reaches full level at once and holds it, so that notes are heard.
Bytes fullLevel() {
    // The operands are speed, start level, attack time, peak, decay time, sustain level and
    // release time. Attack and decay of 0 with all three levels at 127 leave no ramp, and the
    // release takes 4.
    return Bytes{DEFA, 1, 127, 0, 127, 0, 127, 4};
}

// ---------------------------------------------------------------------------------------------
// Every command reads exactly its operands: the note after it is read in step and plays.

struct SetterCase {
    // Put into the trace scope, so a failure inside the shared loop names the command it belongs
    // to.
    const char *name;
    Bytes commands;
    Bytes note; // the note event that follows, in the form the commands ask for
    // Checks the channel and the synthesizer calls of the frame.
    std::function<void(const KivChannel &, const Lines &)> check;
};

// Fpan halves its operand; the pan goes out with the first update of the note.
SetterCase panCase(u8 operand, int pan) {
    // The halving drops the fraction: 255 becomes 127 and 128 becomes 64. The same number is
    // expected in the channel field and in the call sent to the synthesizer.
    std::string sent = "1 pan 0 " + std::to_string(pan);
    return {"Fpan", {PAN, operand}, {5, 1}, [pan, sent](const KivChannel &c, const Lines &log) {
                EXPECT_EQ(c.pan, pan);
                EXPECT_TRUE(contains(log, sent));
            }};
}

// A wrong operand count shows up as a wrong note. If Fwave took no operand, for example, the track
// {WAVE, 2, 5, 1} would play note 2 for 5 ticks instead of note 5 for 1.
TEST_F(Commands, EachCommandReadsItsOperandsAndSetsItsFields) {
    // Counts with the high bit set take a second byte, and the low 7 bits become the upper part:
    // 0x80, 3 is 3, and 0x81, 0x00 is 1 * 256 + 0 = 256.
    const std::vector<SetterCase> cases = {
        {"Fwave", {WAVE, 2}, {5, 1}, [](auto &c, auto &) { EXPECT_EQ(c.wave_number, 2); }},
        {"Fwave two-byte count",
         {WAVE, 0x80, 3},
         {5, 1},
         [](auto &c, auto &) { EXPECT_EQ(c.wave_number, 3); }},
        {"Fport", {PORT, 4}, {5, 1}, [](auto &c, auto &) { EXPECT_EQ(c.porta_ticks, 4); }},
        {"Fportoff", {PORT, 4, PORTOFF}, {5, 1}, [](auto &c, auto &) { EXPECT_EQ(c.porta_ticks, 0); }},
        {"Fdefa speed 3",
         {DEFA, 3, 0, 3, 100, 0, 100, 3},
         {5, 1},
         [](auto &c, auto &) {
             // The scale is 1024 divided by the speed, cut to an integer: 1024 / 3 = 341. The
             // attack slope is the rise from 0 to 100 over 3 steps. The slopes are compared
             // exactly, so the expected values are computed in double and narrowed at the end.
             EXPECT_EQ(c.env_speed, 3);
             EXPECT_EQ(c.env_scale, 341);
             EXPECT_EQ(c.attack_slope, static_cast<f32>(1.0 / 3 * 100));
             EXPECT_EQ(c.release_slope, static_cast<f32>(1.0 / 3));
         }},
        {"Fvibup",
         {VIBUP, 3, 6, 25},
         {5, 1},
         [](auto &c, auto &) {
             // Depth operand 25 gives 0.5, a fiftieth per unit. Fvibdown below takes the same
             // operands and differs in the sign of the depth.
             EXPECT_EQ(c.vib_delay, 3);
             EXPECT_EQ(c.vib_rate, 6);
             EXPECT_EQ(c.vib_depth, 0.5f);
         }},
        {"Fvibdown", {VIBDOWN, 3, 6, 25}, {5, 1}, [](auto &c, auto &) { EXPECT_EQ(c.vib_depth, -0.5f); }},
        {"Fviboff",
         {VIBUP, 0, 6, 25, VIBOFF},
         {5, 1},
         [](auto &c, auto &) {
             // The current vibrato offset must go to 0 together with the rate, or the pitch would
             // stay displaced by the last value.
             EXPECT_EQ(c.vib_rate, 0);
             EXPECT_EQ(c.vib_now, 0.0f);
         }},
        {"Flength", {LENGTH, 3}, {5}, [](auto &c, auto &) { EXPECT_EQ(c.note_ticks, 3); }},
        {"Flength two-byte count",
         {LENGTH, 0x81, 0x00},
         {5},
         [](auto &c, auto &) { EXPECT_EQ(c.note_ticks, 256); }},
        {"Fignore",
         {LENGTH, 3, IGNORE},
         {5, 7},
         [](auto &c, auto &) {
             // The fixed length of 3 is passed over for one note, which brings its own length of
             // 7. Reading that note uses up the one-time flag.
             EXPECT_EQ(c.note_ticks, 7);
             EXPECT_EQ(c.length_once, 0);
         }},
        {"Ftrans", {TRANS, 0xFD}, {5, 1}, [](auto &c, auto &) { EXPECT_EQ(c.transpose, -3); }},
        {"Fenvoff",
         {ENVOFF},
         {5, 1},
         [](auto &c, auto &) {
             EXPECT_EQ(c.env_disabled, 1);
             EXPECT_EQ(c.env_phase, KIV_ENV_NONE) << "the note did not start the envelope";
         }},
        {"Fenvon",
         {ENVOFF, ENVON},
         {5, 1},
         [](auto &c, auto &) {
             EXPECT_EQ(c.env_disabled, 0);
             EXPECT_NE(c.env_phase, KIV_ENV_NONE);
         }},
        {"Ftroff",
         {TROFF},
         {5, 1},
         [](auto &c, auto &log) {
             // The note is read and its pitch is set, yet the voice stays off. The log is searched
             // by prefix because a start line ends in the wave address.
             EXPECT_EQ(c.retrigger_off, 1);
             EXPECT_EQ(c.voice_on, 0);
             EXPECT_FALSE(contains(log, "1 start 0 ", true)) << "no voice was started";
         }},
        {"Ftron", {TROFF, TRON}, {5, 1}, [](auto &c, auto &) { EXPECT_EQ(c.voice_on, 1); }},
        {"Fwobble",
         {WOBBLE, 0xFE, 2, 3},
         {5, 1},
         [](auto &c, auto &) {
             // The amount is a signed byte, so 0xFE is -2, while the two durations are plain
             // counts.
             EXPECT_EQ(c.wobble_amount, -2);
             EXPECT_EQ(c.wobble_on, 2);
             EXPECT_EQ(c.wobble_off, 3);
         }},
        {"Fwobbleoff",
         {WOBBLE, 0xFE, 2, 3, WOBBLEOFF},
         {5, 1},
         [](auto &c, auto &) { EXPECT_EQ(c.wobble_on, 0); }},
        {"Fvelon",
         {VELON},
         {5, 90, 1},
         [](auto &c, auto &) {
             // With velocities in the data a note takes three bytes: note, velocity, length.
             EXPECT_EQ(c.velocity_in_data, 1);
             EXPECT_EQ(c.velocity, 90);
         }},
        {"Fveloff", {VELON, VELOFF}, {5, 1}, [](auto &c, auto &) { EXPECT_EQ(c.velocity, 127); }},
        {"Fvelocity",
         {VELON, VELOCITY, 100},
         {5, 1},
         [](auto &c, auto &) {
             // Fvelocity also ends the mode set by Fvelon, so the next note is back to two bytes.
             // If the mode stayed on, the 1 after the note would be taken as its velocity.
             EXPECT_EQ(c.velocity_in_data, 0);
             EXPECT_EQ(c.velocity, 100);
         }},
        panCase(255, 127),
        panCase(128, 64),
        {"Fpan 0", {PAN, 0}, {5, 1}, [](auto &c, auto &) { EXPECT_EQ(c.pan, 0); }},
        {"Fstereo", {STEREO, 0x12, 0x34}, {5, 1}, [](auto &c, auto &) { EXPECT_EQ(c.pan, 64); }},
        {"Fdrumsoff", {DRUMSOFF}, {5, 1}, [](auto &c, auto &) { EXPECT_EQ(c.drum_map, 0u); }},
        {"Fprint", {PRINT, 0x99}, {5, 1}, [](auto &, auto &) {}},
        {"Freverb",
         {REVERB, 100},
         {5, 1},
         [](auto &c, auto &log) {
             EXPECT_EQ(c.seq_reverb, 100);
             EXPECT_TRUE(contains(log, "1 fxmix 0 100"));
         }},
        {"Fvolume", {VOLUME, 90}, {5, 1}, [](auto &c, auto &) { EXPECT_EQ(c.volume, 90); }},
        {"Fbendrange",
         {BENDRANGE, 12},
         {5, 1},
         [](auto &c, auto &) {
             // The operand counts in 64ths: 12 / 64 = 0.1875. The offset is 0 because the track
             // has no bend to scale.
             EXPECT_EQ(c.bend_range, 0.1875f);
             EXPECT_EQ(c.bend_offset, 0.0f);
         }},
        {"Fsweep", {SWEEP, 16}, {5, 1}, [](auto &c, auto &) { EXPECT_EQ(c.sweep_speed, 16); }},
    };
    for (const SetterCase &k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh start for each case keeps fields set by the previous command from satisfying the
        // next check.
        start(4);
        play(Bytes(k.commands).append(k.note).u8s({STOP}));
        frames(1);
        EXPECT_EQ(noteOf(channel(0)), 5) << "the note after the command was read in step";
        k.check(channel(0), log());
    }
}

// ---------------------------------------------------------------------------------------------
// Envelope definitions: inline, from the song's table and from a drum entry load the same values.

TEST_F(Commands, EnvelopeDefinitionsLoadAlikeFromEverySource) {
    // The speed of 0 is deliberate input: it must load as 1, as the checks below expect, giving a
    // scale of 1024 / 1.
    const KivEnvelopeDef def{0, 10, 4, 120, 8, 80, 15};
    // Takes index 0 in the song's table and differs from the wanted definition in every field, so
    // a source that ignores its index 1 fails.
    const KivEnvelopeDef other{2, 0, 1, 127, 1, 127, 1};
    struct Source {
        const char *name;
        Bytes track;
    };
    const std::vector<Source> sources = {
        {"Fdefa", {DEFA, 0, 10, 4, 120, 8, 80, 15, 5, 1, STOP}},
        {"Fenvelope", {ENVELOPE, 1, 5, 1, STOP}},
        {"drum entry", {DRUMS, 0, 5, 1, STOP}},
    };
    for (const Source &s : sources) {
        SCOPED_TRACE(s.name);
        start(4);
        SongLayout layout;
        layout.tracks = {s.track};
        layout.envelopes = {other, def};
        // An entry holds wave, envelope index, pan and note. All eight entries are alike, and the
        // index 1 leads to the same definition as Fenvelope 1.
        layout.drumMaps = {std::vector<KivDrumEntry>(8, KivDrumEntry{0, 1, 128, 5})};
        play(layout);
        frames(1);
        const KivChannel &c = channel(0);
        EXPECT_EQ(c.env_speed, 1);
        EXPECT_EQ(c.env_scale, 1024);
        EXPECT_EQ(c.env_start, 10);
        EXPECT_EQ(c.env_attack, 4);
        EXPECT_EQ(c.env_peak, 120);
        EXPECT_EQ(c.env_decay, 8);
        EXPECT_EQ(c.env_sustain, 80);
        EXPECT_EQ(c.env_release, 15);
        // Each slope is the level change over its time: (120 - 10) / 4 = 27.5 for the attack and
        // (80 - 120) / 8 = -5 for the decay. The release slope is a plain reciprocal of its time.
        EXPECT_EQ(c.attack_slope, 27.5f);
        EXPECT_EQ(c.decay_slope, -5.0f);
        EXPECT_EQ(c.release_slope, static_cast<f32>(1.0 / 15));
    }
}

// ---------------------------------------------------------------------------------------------
// Release timing: Fcutoff and Fendit replace each other.

TEST_F(Commands, CutoffAndEnditReplaceEachOther) {
    // Fcutoff counts from the start of the note and Fendit back from its end. In a note of 40
    // ticks, a cutoff of 0x0010 releases at 16 and an endit of 4 at 40 - 4 = 36. Setting one must
    // clear the other, which the first two cases check in both orders.
    struct Case {
        const char *name;
        Bytes commands;
        u16 cutoff, endit;
        int releaseTick; // tick of the note (40 long) at which the release begins
    };
    const std::vector<Case> cases = {
        {"Fendit then Fcutoff", {ENDIT, 4, CUTOFF, 0x00, 0x10}, 16, 0, 16},
        {"Fcutoff then Fendit", {CUTOFF, 0x00, 0x10, ENDIT, 4}, 0, 4, 36},
        {"neither", {}, 0, 0, 40},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        start(4);
        // The envelope holds its level until released, so the phase cannot reach release by itself
        // before the expected tick.
        play(Bytes(k.commands).append(fullLevel()).u8s({0, 40, 0, 10, STOP}));
        frames(1);
        const KivChannel &c = channel(0);
        EXPECT_EQ(c.cutoff_ticks, k.cutoff);
        EXPECT_EQ(c.endit_ticks, k.endit);
        // The frame whose clock reaches tick t is frame t.
        frames(static_cast<u32>(k.releaseTick - 2));
        // One frame was run before, so for a release at 16 the total is 1 + 14 = 15 frames, the
        // last one before the release. The comparison relies on the earlier phases having lower
        // numbers.
        EXPECT_LT(c.env_phase, KIV_ENV_RELEASE);
        frames(1);
        EXPECT_EQ(c.env_phase, KIV_ENV_RELEASE);
    }
}

// ---------------------------------------------------------------------------------------------
// Loops and jumps.

TEST_F(Commands, LoopsPlayTheirBodyCountTimes) {
    struct Case {
        const char *name;
        Bytes track;
        std::vector<int> notes; // note read in each frame; kEnded once the sequence has ended
    };
    const int E = kEnded;
    // Body notes last one tick, so each frame shows one pass. The count is the total number of
    // passes, not of repeats: 3 gives note 2 three times. In the nested case the inner loop must
    // start again with its full count on the second outer pass.
    const std::vector<Case> cases = {
        {"count 3", {1, 1, FOR, 3, 2, 1, NEXT, 3, 1, STOP}, {1, 2, 2, 2, 3, E, E}},
        {"count 1", {1, 1, FOR, 1, 2, 1, NEXT, 3, 1, STOP}, {1, 2, 3, E, E}},
        {"count 0 wraps to endless", {1, 1, FOR, 0, 2, 1, NEXT, 3, 1, STOP}, {1, 2, 2, 2, 2, 2, 2, 2}},
        {"count 255 is endless", {1, 1, FOR, 255, 2, 1, NEXT, 3, 1, STOP}, {1, 2, 2, 2, 2, 2, 2, 2}},
        {"Fnext without a loop", {1, 1, NEXT, 2, 1, STOP}, {1, 2, E}},
        {"nested",
         {1, 1, FOR, 2, FOR, 3, 2, 1, NEXT, 3, 1, NEXT, 4, 1, STOP},
         {1, 2, 2, 2, 3, 2, 2, 2, 3, 4, E}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        start(4);
        play(k.track);
        EXPECT_EQ(notes(static_cast<int>(k.notes.size())), k.notes);
        // Endless cases end on the body note instead of kEnded. The 600 further passes exceed what
        // a one-byte counter can hold, so a loop that merely counted down from 255 would have
        // ended.
        if (k.notes.back() != kEnded) {
            frames(600);
            EXPECT_EQ(noteOf(channel(0)), 2) << "still looping after 600 passes";
        }
    }
}

// The body plays 2 * 3 = 6 times in frames 1 to 6 and note 3 is read in frame 7. By then both
// Fnext commands have closed their loops, the second without a note in between.
TEST_F(Commands, LoopsLeaveTheirDepthAsBefore) {
    play(Bytes{FOR, 2, FOR, 3, 2, 1, NEXT, NEXT, 3, 100, STOP});
    frames(8);
    EXPECT_EQ(noteOf(channel(0)), 3);
    EXPECT_EQ(channel(0).loop_depth, 0);
}

// The pitch bend saved by a loop is signed: a repeat restores -10, not 246. The body is long enough
// for the bend track to reach +16 before each repeat, and the restored wait keeps -10 for the next
// ticks, so every restore is visible.
TEST_F(Commands, NestedLoopsRestoreANegativeBend) {
    SongLayout layout;
    // Note 0 takes tick 0, so the loops open at tick 1, when the bend entry has 3 of its 4 ticks
    // left. Both loops save that state, and the body runs four times for 4 ticks each.
    layout.tracks = {Bytes{0, 1, FOR, 2, FOR, 2, 2, 4, NEXT, NEXT, STOP}};
    // The low 7 bits minus 64 are the bend, and a set high bit adds a wait byte that holds the
    // entry for that byte plus 2 ticks. 0xB6 gives 54 - 64 = -10, with wait 2 for 4 ticks.
    layout.bendTracks = {Bytes{0xB6, 0x02, 0x50, 0xD0, 0x40}}; // -10 for 4 ticks, +16, +16 for 66 ticks
    play(layout);
    std::vector<int> bends = trace(18, [](const KivChannel &c) { return static_cast<int>(c.bend_value); });
    // After the first five ticks, each repeat gives three ticks of -10, the wait that was left,
    // and then +16. The sequence ends at tick 17, in frame 18, where the bend still stands at +16.
    EXPECT_EQ(bends, (std::vector<int>{-10, -10, -10, -10, 16, -10, -10, -10, 16, -10, -10, -10, 16, -10, -10,
                                       -10, 16, 16}));
    EXPECT_EQ(channel(0).seq_ptr, 0u) << "both loops closed and the sequence ended";
}

// A range operand of 128 is 128 / 64 = 2, so the restored bend of -10 must give an offset of -20.
// Before the repeat the bend was +16; restoring the value without the product would leave the old
// offset of 32.
TEST_F(Commands, LoopRepeatRecomputesTheBendOffset) {
    SongLayout layout;
    layout.tracks = {Bytes{BENDRANGE, 128, 0, 1, FOR, 2, 2, 4, NEXT, STOP}};
    layout.bendTracks = {Bytes{0xB6, 0x02, 0x50, 0xD0, 0x40}};
    play(layout);
    frames(6); // the repeat at tick 5
    EXPECT_EQ(channel(0).bend_value, -10.0f);
    EXPECT_EQ(channel(0).bend_offset, -20.0f);
}

// A jump continues the note sequence at its offset and both tracks at theirs, each track reading its
// entry at once even while the entry before the jump still had ticks to run.
TEST_F(Commands, GotoRepositionsTheSequenceAndBothTracks) {
    SongLayout layout;
    // The three operands of Fgoto are two-byte offsets with the high byte first: 2 into the notes,
    // 6 into the volume track and 0 into the bend track. They count bytes, so the two-byte entry
    // 0x8C, 0x05 counts as two and offset 6 lands on 15.
    layout.tracks = {Bytes{0, 1, 2, 1, 4, 1, GOTO, 0x00, 0x02, 0x00, 0x06, 0x00, 0x00}};
    // The third entry of each track would hold for 7 ticks: the jump cuts it short.
    layout.volumeTracks = {Bytes{10, 11, 0x8C, 0x05, 13, 14, 15, 16, 17, 18}};
    layout.bendTracks = {Bytes{64, 65, 0xC2, 0x05, 67, 68, 69, 70}};
    play(layout);
    std::vector<int> n, volume, bend;
    for (int f = 0; f < 7; f++) {
        frames(1);
        n.push_back(noteOf(channel(0)));
        volume.push_back(channel(0).volume);
        bend.push_back(static_cast<int>(channel(0).bend_value));
    }
    // The jump is read in frame 4 and takes no tick of its own: note 2, volume 15 and bend 0 all
    // appear in that same frame.
    EXPECT_EQ(n, (std::vector<int>{0, 2, 4, 2, 4, 2, 4}));
    EXPECT_EQ(volume, (std::vector<int>{10, 11, 12, 15, 16, 15, 16}));
    EXPECT_EQ(bend, (std::vector<int>{0, 1, 2, 0, 1, 0, 1}));
}

// ---------------------------------------------------------------------------------------------
// Tempo.

TEST_F(Commands, TempoOnASongSetsEveryChannelOfThatSong) {
    struct Case {
        u32 tvType;
        u8 tempo;
        s32 userTempo;
        u16 base, step;
    };
    // The base step is tempo * 24576 / 120 / frames per second, cut to an integer, with 60 frames
    // for type 1 and 50 for type 0: 120 gives 409 or 491. The caller's tempo then scales it with
    // 128 as unity, so 819 * 64 / 128 = 409.
    const std::vector<Case> cases = {
        {1, 120, 64, 409, 204},  {1, 240, 64, 819, 409}, {1, 240, 128, 819, 819},
        {0, 120, 128, 491, 491}, {0, 60, 128, 245, 245},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "tv " << k.tvType << " tempo " << int(k.tempo) << " user " << k.userTempo);
        start(4, k.tvType, {Bytes{}, Bytes{0, 0xFF, 0xFF}}, {0, 5});
        u16 initial = kivDefaultTempoStep();
        // Ftempo stands in the first track alone, and the second channel of the song must follow
        // it. The songs here start without play(), which would overwrite the steps under test.
        s32 song = KivStartSong(buildSong({Bytes{0, 1, TEMPO, k.tempo, 0, 100, STOP}, Bytes{0, 100, STOP}}));
        KivStartSong(buildSong({Bytes{0, 100, STOP}}));
        KivStartEffect(1);
        // Set before Ftempo is read, so the command has to apply a caller scale that is already in
        // force.
        KivHandleSetTempo(song, k.userTempo);
        // Even at the slowest step of 204, three frames add up to more than the 256 needed to
        // reach Ftempo at tick 1.
        frames(3);
        for (int i : {0, 1}) {
            EXPECT_EQ(channel(i).base_tempo_step, k.base) << "song channel " << i;
            EXPECT_EQ(channel(i).tempo_step, k.step) << "song channel " << i;
        }
        // Channel 2 belongs to the second song and channel 3 to the effect, so both kinds of
        // foreign owner are covered.
        for (int i : {2, 3}) {
            EXPECT_EQ(channel(i).base_tempo_step, initial) << "channel " << i << " of another owner";
            EXPECT_EQ(channel(i).tempo_step, initial) << "channel " << i << " of another owner";
        }
    }
}

// An effect's tempo is its own: it ignores the caller's tempo scale and leaves the base step alone,
// so a later caller scale starts again from the default step.
TEST_F(Commands, TempoOnAnEffectSetsOnlyThatChannel) {
    start(3, 1, {Bytes{}, Bytes{TEMPO, 90, 0, 0xFF, 0xFF}}, {0, 5});
    KivStartSong(buildSong({Bytes{0, 100, STOP}}));
    s32 effect = KivStartEffect(1);
    // A scale of 64 would halve the step to 153 if it were applied. The 307 below shows that it is
    // stored but not used by the effect's Ftempo.
    KivHandleSetTempo(effect, 64);
    frames(1);
    EXPECT_EQ(channel(1).tempo_step, 307); // 90 * 24576 / 120 / 60
    EXPECT_EQ(channel(1).base_tempo_step, 409);
    EXPECT_EQ(channel(1).user_tempo, 64);
    EXPECT_EQ(channel(0).tempo_step, 409) << "the song is not touched";
    // The return value is the number of channels reached. The new step is the base times 128 /
    // 128, so the 307 set by Ftempo is gone.
    EXPECT_EQ(KivHandleSetTempo(effect, 128), 1);
    EXPECT_EQ(channel(1).tempo_step, 409);
}

// ---------------------------------------------------------------------------------------------
// Pitch commands.

TEST_F(Commands, DistortionsReplaceEachOtherAndKeepTheCallerOffset) {
    // The operand is a signed count of hundredths: 25 is 0.25 and 0x9C is -100, or -1.0. The first
    // two commands are read in the same tick, and a sum would show as 0.75.
    s32 song = play(Bytes{DISTORT, 50, DISTORT, 25, 0, 2, DISTORT, 0x9C, 0, 2, STOP});
    KivHandleSetFreqOffset(song, 1.0f);
    frames(1);
    KivChannel &c = channel(0);
    EXPECT_EQ(c.distortion, 0.25f);
    EXPECT_EQ(c.pitch_offset, 1.25f);
    EXPECT_EQ(c.sent_pitch, c.note_pitch + 1.25f);
    // No frame runs between this call and the check, so the offset has to be updated inside the
    // call: 2.0 + 0.25.
    KivHandleSetFreqOffset(song, 2.0f);
    EXPECT_EQ(c.pitch_offset, 2.25f) << "a new caller offset keeps the distortion";
    // The first note lasts 2 ticks, so the third Fdistort is read in frame 3. The offset becomes
    // 2.0 - 1.0 = 1.0, with the caller's part unchanged.
    frames(2); // Fdistort -100
    EXPECT_EQ(c.distortion, -1.0f);
    EXPECT_EQ(c.pitch_offset, 1.0f);
}

// One note spans both frames. The first update sends the bare pitch and clears the flag, and the
// next one sends the same note with the 5 semitones added.
TEST_F(Commands, IgnoreTransposeLeavesItOutOfOnePitchUpdate) {
    play(Bytes(fullLevel()).u8s({TRANS, 5, IGNORE_TRANS, 0, 10, STOP}));
    frames(1);
    KivChannel &c = channel(0);
    EXPECT_EQ(c.sent_pitch, c.note_pitch);
    EXPECT_EQ(c.skip_transpose, 0);
    frames(1);
    EXPECT_EQ(c.sent_pitch, c.note_pitch + 5.0f);
}

// Fport is read after note 5 has been played and before note 17, so the glide must start from the
// pitch of the earlier note, fine-tune included.
TEST_F(Commands, PortamentoStartsFromTheSoundingNote) {
    play(Bytes{5, 1, PORT, 4, 17, 8, STOP});
    frames(2);
    KivChannel &c = channel(0);
    EXPECT_EQ(c.porta_from, waveOffset(0) + 5.0f);
    EXPECT_EQ(c.note_pitch, waveOffset(0) + 17.0f);
}

// ---------------------------------------------------------------------------------------------
// Note forms.

TEST_F(Commands, NoteFormsUnderVelocityAndFixedLength) {
    struct Event {
        int note, velocity, ticks;
        bool operator==(const Event &) const = default;
    };
    struct Case {
        const char *name;
        Bytes track;
        std::vector<Event> events;
    };
    // Velocity in the data and a fixed length are independent, so an event has one to three bytes.
    // Fignore waits for a note that has a fixed length to pass over: with none set, note 1 leaves
    // it pending and note 2 uses it. A fixed length of 0 returns to lengths in the data.
    const std::vector<Case> cases = {
        {"lengths in the data", {1, 5, 2, 0x80, 3, STOP}, {{1, 127, 5}, {2, 127, 3}}},
        {"velocity in the data", {VELON, 1, 90, 5, 2, 100, 0x80, 3, STOP}, {{1, 90, 5}, {2, 100, 3}}},
        {"fixed length", {LENGTH, 3, 1, 2, STOP}, {{1, 127, 3}, {2, 127, 3}}},
        {"two-byte events", {VELON, LENGTH, 2, 1, 90, 2, 100, STOP}, {{1, 90, 2}, {2, 100, 2}}},
        {"one own length", {LENGTH, 3, IGNORE, 1, 7, 2, STOP}, {{1, 127, 7}, {2, 127, 3}}},
        {"own length kept until a fixed length",
         {IGNORE, 1, 2, LENGTH, 3, 2, 4, 4, STOP},
         {{1, 127, 2}, {2, 127, 4}, {4, 127, 3}}},
        {"fixed length off", {LENGTH, 3, 1, LENGTH, 0, 2, 4, STOP}, {{1, 127, 3}, {2, 127, 4}}},
        {"default velocity", {VELON, VELOCITY, 100, 1, 5, STOP}, {{1, 100, 5}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        start(4);
        play(k.track);
        std::vector<Event> events;
        // A value no note here starts at, so the first note, which starts near clock 0, is
        // recorded too.
        u32 lastStart = 0xFFFFFFFF;
        // The limit of 40 frames ends the loop if a misread event turns into a very long note. The
        // longest track here needs 10 ticks.
        for (int f = 0; f < 40 && channel(0).seq_ptr != 0; f++) {
            frames(1);
            const KivChannel &c = channel(0);
            // A note is recorded when its start clock changes. This counts a note of several ticks
            // once and still separates two equal notes in a row.
            if (c.seq_ptr != 0 && c.note_start_clock != lastStart) {
                lastStart = c.note_start_clock;
                events.push_back({noteOf(c), c.velocity, c.note_ticks});
            }
        }
        EXPECT_EQ(events, k.events);
        EXPECT_EQ(channel(0).seq_ptr, 0u) << "the sequence was read to its end";
    }
}

// ---------------------------------------------------------------------------------------------
// Drums.

TEST_F(Commands, DrumsTakeWavePanEnvelopeAndPitchFromTheMap) {
    SongLayout layout;
    layout.tracks = {Bytes{DRUMS, 1, 5, 1, DRUMSOFF, 3, 1, STOP}};
    layout.envelopes = {KivEnvelopeDef{1, 0, 1, 127, 1, 127, 1}, KivEnvelopeDef{2, 127, 0, 127, 0, 100, 8}};
    std::vector<KivDrumEntry> unused(8, KivDrumEntry{1, 0, 0, 0});
    std::vector<KivDrumEntry> map(8, KivDrumEntry{0, 0, 0, 0});
    // Wave 2, envelope 1, pan 200 and note 7. Each value differs from the other entries and from
    // the played note 5, so a wrong map, index or field order gives a different result.
    map[5] = KivDrumEntry{2, 1, 200, 7};
    layout.drumMaps = {unused, map};
    play(layout);
    frames(1);
    KivChannel &c = channel(0);
    EXPECT_EQ(c.wave_number, 2);
    EXPECT_EQ(c.pan, 100);
    EXPECT_EQ(c.env_speed, 2);
    EXPECT_EQ(c.env_sustain, 100);
    EXPECT_EQ(c.note_pitch, waveOffset(2) + 7.0f);
    char start[48];
    // The wave is also checked through the address handed to the synthesizer, not just through the
    // channel's wave number.
    std::snprintf(start, sizeof start, "1 start 0 0x%08X", bank.waveRecords[2]);
    EXPECT_EQ(log("start"), (Lines{start}));
    // Fdrumsoff clears the map but undoes nothing the drum has set: note 3 is now an ordinary
    // pitch, on wave 2 and with pan 100.
    frames(1);
    EXPECT_EQ(c.drum_map, 0u);
    EXPECT_EQ(c.note_pitch, waveOffset(2) + 3.0f) << "without drums the note plays on the last wave";
    EXPECT_EQ(c.pan, 100);
}

// ---------------------------------------------------------------------------------------------
// Random variation: the values follow the generator's fixed sequence from its start value, and a
// value that wraps below 0 is kept as its low 8 bits.

TEST_F(Commands, RandomNoteVolumeAndPan) {
    struct Case {
        u8 command, range, base;
        std::function<int(const KivChannel &)> field;
        std::vector<int> values;
    };
    // The generator yields 4, 6, 9, 2, 5, 8, -9, 4 for range 20.
    const std::vector<Case> cases = {
        {RANDNOTE,
         20,
         60,
         [](const KivChannel &c) { return int(c.transpose); },
         {64, 66, 69, 62, 65, 68, 51, 64}},
        {RANDVOLUME, 20, 0, [](const KivChannel &c) { return int(c.volume); }, {4, 6, 9, 2, 5, 8, 247, 4}},
        {RANDPAN,
         20,
         100,
         [](const KivChannel &c) { return int(c.pan); },
         {104, 106, 109, 102, 105, 108, 91, 104}},
        {RANDVOLUME, 0, 7, [](const KivChannel &c) { return int(c.volume); }, {7, 7, 7, 7, 7, 7, 7, 7}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "command 0x" << std::hex << int(k.command) << std::dec << " range " << int(k.range));
        // The start also puts the generator back to its start value. Without it, the second case
        // would continue the sequence instead of repeating it.
        start(4);
        Bytes track;
        // One command before each note of one tick gives one draw per frame, in step with the
        // trace.
        for (int n = 0; n < 8; n++)
            track.u8s({k.command, k.range, k.base, 1, 1});
        play(track.u8s({STOP}));
        EXPECT_EQ(trace(8, k.field), k.values);
    }
}

// ---------------------------------------------------------------------------------------------
// Effects started from a sequence.

TEST_F(Commands, StartedEffectJoinsItsStarter) {
    const Bytes held{0, 0xFF, 0xFF};
    start(3, 1, {Bytes{}, held}, {0, 9});
    // A second bank, so that the starter's bank can be told apart from the default one.
    Bank other = buildBank();
    KivBankInitialize(other.bank, other.samples);
    // Volume and pan are set before Fstartfx because the effect takes them over as its user
    // values. The pan is the already halved one, 60 / 2 = 30.
    s32 song =
        KivBankStartSong(other.bank, buildSong({Bytes{VOLUME, 100, PAN, 60, STARTFX, 1, 5, 100, STOP}}));
    frames(1);
    const KivChannel &fx = channel(1);
    EXPECT_EQ(fx.effect_number, 1);
    EXPECT_EQ(fx.handle, song);
    EXPECT_EQ(fx.bank, other.bank);
    EXPECT_EQ(fx.priority, 0) << "the starter's priority, not the table's";
    EXPECT_EQ(fx.user_volume, 100);
    EXPECT_EQ(fx.user_pan, 30);
    EXPECT_EQ(noteOf(channel(0)), 5) << "the starter goes on after the operand";
    EXPECT_EQ(channel(0).priority, 0);
    char start[48];
    std::snprintf(start, sizeof start, "1 start 1 0x%08X", other.waveRecords[0]);
    EXPECT_EQ(log("start").back(), start) << "the effect plays from its starter's bank";
    // Sharing the handle makes the pair one unit for the caller: the query counts both channels
    // and a single stop ends both.
    EXPECT_EQ(KivHandleAsk(song), 2);
    EXPECT_EQ(KivHandleStop(song, 0), 2);
    frames(1);
    EXPECT_EQ(KivAsk(KIV_EFFECTS | KIV_SONGS), 0);
}

TEST_F(Commands, EffectStartedByAnEffectTakesItsPriority) {
    // The table gives the started effect priority 9 and its starter 5, so the expected 5 can come
    // from the starter alone.
    const Bytes held{0, 0xFF, 0xFF};
    start(2, 1, {Bytes{}, Bytes{STARTFX, 2, 0, 0xFF, 0xFF}, held}, {0, 5, 9});
    s32 first = KivStartEffect(1);
    frames(1);
    EXPECT_EQ(channel(1).effect_number, 2);
    EXPECT_EQ(channel(1).priority, 5);
    EXPECT_EQ(channel(1).handle, first);
    EXPECT_EQ(channel(0).priority, 5);
}

// The two tracks of the song occupy both channels. The effect must fail without stealing one or
// using up a handle, and the operand is still consumed, so note 7 follows in step.
TEST_F(Commands, StartedEffectWithoutAChannelChangesNothing) {
    start(2, 1, {Bytes{}, Bytes{0, 0xFF, 0xFF}}, {0, 5});
    s32 song = KivStartSong(buildSong({Bytes{STARTFX, 1, 7, 100, STOP}, Bytes{0, 100, STOP}}));
    s32 next = kiv_current_handle;
    frames(1);
    EXPECT_EQ(kiv_current_handle, next) << "no handle was taken";
    EXPECT_EQ(KivAsk(KIV_EFFECTS), 0);
    EXPECT_EQ(KivHandleAsk(song), 2);
    EXPECT_EQ(noteOf(channel(0)), 7);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Data outside the format stops with a message instead of writing past the loop stack or reading
// song tables that an effect does not have.

TEST_F(Commands, DataOutsideTheFormatStopsWithAMessage) {
    struct Case {
        const char *name;
        Bytes effect;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"fifth nested loop", {FOR, 2, FOR, 2, FOR, 2, FOR, 2, FOR, 2, 0, 1, STOP}, "fifth nested loop"},
        {"Fenvelope in an effect", {ENVELOPE, 0, 0, 1, STOP}, "0x00000010"},
        {"Fdrums in an effect", {DRUMS, 0, 0, 1, STOP}, "0x00000014"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        start(2, 1, {Bytes{}, k.effect}, {0, 5});
        KivStartEffect(1);
        try {
            frames(1);
            // Reached when the frame returns normally, which means that the bad data was accepted.
            ADD_FAILURE() << "no stop";
        } catch (const ovi::ConsoleError &e) {
            // The text is checked as well as the type, so a stop for a different reason does not
            // pass. The two table commands are told apart by the address in the message.
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        }
    }
}
