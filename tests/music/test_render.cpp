// End-to-end: sources assembled, played by the sequencer through the mixer, and the audio measured.
#include "music_support.h"

#include "music/files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>

namespace {

using musictest::TempDir;

// Turns seconds into frames and frames into hertz. It has to match the rate music::render works at
// by default, because the options built here leave the rate alone.
constexpr double kRate = 32000;

// A held note at full level from its first frame: an envelope that starts at 127 and skips its
// attack and decay.
std::string heldNote(const std::string &body, const std::string &tracks = "") {
    // The body closes .track 0 and gets no stop added, so a test that wants the song to end must
    // write one. Text in tracks starts on a fresh line and can open further sections such as
    // .bend.
    return ".envelope flat 1 127 0 127 0 127 1\n.track 0\n  wave 0\n  envelope flat\n  pan 128\n  " + body +
           "\n" + tracks;
}

std::vector<std::int16_t> renderFor(const music::RenderOptions &base, double seconds) {
    // Works on a copy, so base stays as the caller had it. The time limit is what ends these
    // renders: a held note has no end of its own.
    music::RenderOptions o = base;
    o.seconds = seconds;
    return music::render(o).samples;
}

struct PitchCase {
    const char *name;
    // Tuning given to the sine wave, not to the song. A higher root makes the same note sound
    // lower: C4 is 60, so root 67 with fine 50 gives 60 - 67 + 0.5 = -6.5 semitones.
    int root, fine;
    bool adpcm;
    std::string source;
    double semitones; // above the wave's natural pitch
};

TEST(Render, HeldNotePeaksAtItsNotesFrequency) {
    const PitchCase cases[] = {
        {"root note", 60, 0, false, heldNote("C4:hold"), 0},
        {"a fifth up", 60, 0, false, heldNote("G4:hold"), 7},
        {"an octave down", 60, 0, false, heldNote("C3:hold"), -12},
        {"tuning and fine tune", 67, 50, false, heldNote("C4:hold"), -6.5},
        {"transpose", 60, 0, false, heldNote("trans 3 C4:hold"), 3},
        {"distortion", 60, 0, false, heldNote("distort 25 C4:hold"), 0.25},
        {"pitch-bend track", 60, 0, false, heldNote("bendrange 64 C4:hold", ".bend 0\n  2:30000\n"), 2},
        {"adpcm wave", 60, 0, true, heldNote("E4:hold"), 4},
    };
    for (const PitchCase &c : cases) {
        TempDir dir;
        // prepare needs no qualifier because the TempDir argument brings its namespace into the
        // lookup. The directory has to outlive the render, which reads its files from there.
        music::RenderOptions o = prepare(dir, {musictest::sineWave(c.root, c.fine, c.adpcm)}, c.source);
        std::vector<std::int16_t> s = renderFor(o, 0.8);
        // The sine sounds at 500 Hz when played at its root, so a fifth up is 500 * 2^(7/12),
        // about 749 Hz. The tolerance of 0.3 % is about 5 cents, fine enough to tell the 25-cent
        // distortion case from no change.
        double expected = 500 * std::pow(2.0, c.semitones / 12);
        // Starting at frame 6400 leaves out the first 0.2 s. The window still fits the render:
        // 6400 + 16384 = 22784 of the 25600 frames in 0.8 s.
        double measured = musictest::peakFrequency(musictest::mono(s, 6400, 16384), kRate);
        EXPECT_NEAR(measured / expected, 1.0, 0.003)
            << c.name << ": " << measured << " Hz, expected " << expected;
    }
}

TEST(Render, EnvelopeLevelFollowsItsDefinition) {
    // Attack from 0 to 120 over 48 ticks (half a second at tempo 120), decay to 60 over 48 more.
    TempDir dir;
    music::RenderOptions o =
        prepare(dir, {musictest::sineWave()},
                ".envelope e 1 0 48 120 48 60 10\n.track 0\n  wave 0\n  envelope e\n  C4:hold\n");
    std::vector<std::int16_t> s = renderFor(o, 1.6);
    // About 95.9 ticks a second, slightly under the nominal 96, so the 48-tick attack lasts 0.5007
    // s.
    const double ticksPerSecond = 409.0 * 60 / 256;
    // The envelope as straight lines: at 0.25 s about 24 ticks have passed and the level is 60, at
    // 0.75 s about 72 ticks and the level is 90, on its way from 120 to 60.
    auto level = [&](double t) {
        double ticks = t * ticksPerSecond;
        if (ticks < 48)
            return 120 * ticks / 48;
        if (ticks < 96)
            return 120 - 60 * (ticks - 48) / 48;
        return 60.0;
    };
    // RMS of the left channel over 640 frames centred on t. That is 20 ms, ten whole periods of
    // the 500 Hz sine, so the phase at which the window starts hardly matters. t must be at least
    // 0.01 or the start would fall below zero.
    auto measured = [&](double t) { return musictest::rms(s, 0, static_cast<size_t>(t * kRate) - 320, 640); };
    // By 1.4 s the decay is over and the level rests at 60. Dividing by this reading cancels the
    // wave's amplitude and the mixer's gain, which leaves a ratio to compare with level / 60.
    double sustain = measured(1.4);
    ASSERT_GT(sustain, 500);
    for (double t : {0.125, 0.25, 0.375, 0.625, 0.75, 0.875, 1.2}) {
        // Volume changes glide over one frame, so the sound follows the envelope half a frame late.
        double expected = level(t - 1.0 / 120) / 60;
        // The relative part of the tolerance suits loud points, the fixed 0.02 keeps quiet ones
        // from being held too tightly. At 0.125 s the expected ratio is about 0.47, give or take
        // 0.05.
        EXPECT_NEAR(measured(t) / sustain, expected, 0.06 * expected + 0.02) << "at " << t << " s";
    }
}

TEST(Render, PanMovesEnergyBetweenTheChannels) {
    // Pan turns an angle through a quarter circle, with the right channel as sine and the left as
    // cosine. The song's value is halved to a 0 to 127 scale, so pan 64 becomes 32 and the ratio
    // is tan(32 / 127 * 90 degrees), about 0.42.
    struct {
        int pan;
        double rightOverLeft, tolerance;
    } cases[] = {{0, 0, 0.01}, {128, 1.0, 0.05}, {64, std::tan(32 / 127.0 * M_PI / 2), 0.05}};
    for (auto c : cases) {
        TempDir dir;
        music::RenderOptions o =
            prepare(dir, {musictest::sineWave()},
                    ".envelope flat 1 127 0 127 0 127 1\n.track 0\n wave 0 envelope flat\n pan " +
                        std::to_string(c.pan) + "\n C4:hold\n");
        std::vector<std::int16_t> s = renderFor(o, 0.5);
        double ratio = musictest::rms(s, 1, 3200, 8000) / musictest::rms(s, 0, 3200, 8000);
        EXPECT_NEAR(ratio, c.rightOverLeft, c.tolerance) << "pan " << c.pan;
    }
    TempDir dir;
    // Hard right is tested apart from the table: the left channel is nearly silent there, so right
    // over left would divide by almost nothing. The comparison is turned round instead.
    music::RenderOptions o = prepare(dir, {musictest::sineWave()},
                                     ".envelope flat 1 127 0 127 0 127 1\n.track 0\n wave 0 envelope flat\n"
                                     " pan 255\n C4:hold\n");
    std::vector<std::int16_t> s = renderFor(o, 0.5);
    EXPECT_LT(musictest::rms(s, 0, 3200, 8000), 0.01 * musictest::rms(s, 1, 3200, 8000));
}

TEST(Render, EndedSongIsFollowedBySilenceAndStops) {
    // Half a second of note, a short release, then half a second of waiting before the end.
    TempDir dir;
    music::RenderOptions o =
        prepare(dir, {musictest::sineWave()},
                ".envelope e 1 127 0 127 0 127 4\n.track 0\n wave 0 envelope e C4:48 rel:48 stop\n");
    // A ceiling of 20 seconds at 60 frames a second. The song must end long before it, so a render
    // that fails to stop shows up in the length checks.
    o.frames = 20 * 60;
    music::Rendered r = music::render(o);
    EXPECT_TRUE(r.ended);
    // Samples are interleaved left and right, two to a frame.
    size_t frames = r.samples.size() / 2;
    EXPECT_GT(musictest::rms(r.samples, 0, 3200, 3200), 1000);
    EXPECT_GT(frames, static_cast<size_t>(0.99 * kRate));
    EXPECT_LT(frames, static_cast<size_t>(1.1 * kRate)) << "the render goes on after the end";
    // The note lasts 48 ticks, about 0.5 s, and 0.6 s leaves time for the release. The factor 2
    // turns a frame number into a sample index.
    for (size_t i = 2 * static_cast<size_t>(0.6 * kRate); i < r.samples.size(); i++)
        ASSERT_EQ(r.samples[i], 0) << "sample " << i;

    // With reverb the render goes on until the tail has died away to exact silence.
    o = prepare(dir, {musictest::sineWave()},
                ".envelope e 1 127 0 127 0 127 4\n.track 0\n wave 0 envelope e reverb 127 C4:48 stop\n");
    // prepare returned fresh options, so the ceiling has to be set again.
    o.frames = 20 * 60;
    r = music::render(o);
    EXPECT_TRUE(r.ended);
    EXPECT_GT(r.samples.size() / 2, static_cast<size_t>(0.6 * kRate)) << "no reverb tail";
    // Ending below 19 s shows that the render stopped by itself and did not merely run into the
    // 20-second ceiling.
    EXPECT_LT(r.samples.size() / 2, static_cast<size_t>(19 * kRate)) << "the tail never ends";
    for (size_t i = r.samples.size() - 640; i < r.samples.size(); i++)
        ASSERT_EQ(r.samples[i], 0) << "sample " << i;
}

// Seven waves to play the example sources with: noise at 3, 4 and 5, sines elsewhere, with roots
// rising by wave number. Among the sines only wave 1 is ADPCM, as the other odd numbers are noise.
std::vector<music::BankWave> demoBankStandIn() {
    std::vector<music::BankWave> waves;
    for (int i = 0; i < 7; i++)
        waves.push_back(i == 3 || i == 4 || i == 5 ? musictest::noiseHit()
                                                   : musictest::sineWave(60 + i, 0, i % 2));
    return waves;
}

TEST(Render, RenderingTwiceGivesIdenticalAudio) {
    TempDir dir;
    music::RenderOptions o =
        prepare(dir, demoBankStandIn(), music::readText(std::string(MUSIC_EXAMPLES_DIR) + "/demo.kas"),
                music::readText(std::string(MUSIC_EXAMPLES_DIR) + "/effects.kas"));
    music::Rendered first = music::render(o);
    music::Rendered second = music::render(o);
    EXPECT_TRUE(first.ended);
    // Two silent renders would be equal as well, so the comparison below proves something only if
    // there is sound.
    EXPECT_GT(musictest::rms(first.samples, 0, 0, first.samples.size() / 2), 100);
    EXPECT_TRUE(first.samples == second.samples);
}

TEST(Render, EffectPlaysAlone) {
    TempDir dir;
    // The song source is empty and the effect brings its own envelope with defa, so whatever is
    // heard comes from effect 2.
    music::RenderOptions o = prepare(dir, {musictest::sineWave()}, "",
                                     ".effect 2 priority 1\n defa 1 127 0 127 0 127 4\n C4:20 E4:20 stop\n");
    o.effect = 2;
    music::Rendered r = music::render(o);
    EXPECT_TRUE(r.ended);
    EXPECT_GT(musictest::rms(r.samples, 0, 0, 6000), 1000);
}

std::vector<std::string> traceLines(const music::RenderOptions &o) {
    std::FILE *f = std::tmpfile();
    music::trace(o, f);
    // C streams need a repositioning between writing and reading. The temporary file vanishes when
    // it is closed.
    std::rewind(f);
    std::vector<std::string> lines;
    char line[256];
    // Cuts off the newline, which relies on every trace line ending in one and fitting the 255
    // characters the buffer can hold.
    while (std::fgets(line, sizeof line, f))
        lines.emplace_back(line, std::strlen(line) - 1);
    std::fclose(f);
    return lines;
}

TEST(Trace, ListsEveryVoiceCallByFrame) {
    TempDir dir;
    music::RenderOptions o = prepare(dir, {musictest::sineWave()}, heldNote("reverb 64 G4:3 stop"));
    std::vector<std::string> lines = traceLines(o);
    // Stops the test before the fixed indices below could run past the end. The minimum is the
    // five calls that begin the note plus its stop.
    ASSERT_GE(lines.size(), 6u);
    // The one wave record lies after the 48-byte header and three one-entry tables.
    EXPECT_EQ(lines[0], "0 start 0 0x3c");
    EXPECT_EQ(lines[1], "0 fxmix 0 64");
    // G4 lies seven semitones above the root, a ratio of about 1.4983. The text is compared
    // exactly, so a change in the player's pitch arithmetic shows here even if nobody could hear
    // it.
    EXPECT_EQ(lines[2], "0 pitch 0 1.49830663");
    EXPECT_EQ(lines[3], "0 vol 0 32004 16666");
    EXPECT_EQ(lines[4], "0 pan 0 64");
    // Frames count from 0 and last about 1.6 ticks: after one frame the three ticks are not over,
    // after two (3.2 ticks) they are.
    EXPECT_EQ(lines.back(), "1 stop 0") << "three ticks end within the second frame";
    std::regex form(
        R"(-?\d+ (start \d+ 0x[0-9a-f]+|stop \d+|vol \d+ \d+ \d+|pan \d+ \d+|pitch \d+ \S+|fxmix \d+ \d+))");
    for (const std::string &line : lines)
        EXPECT_TRUE(std::regex_match(line, form)) << line;

    o = prepare(dir, {musictest::sineWave()}, heldNote("vibup 0 8 50 C4:hold"));
    o.frames = 5; // the vibrato changes the pitch in the fifth frame
    lines = traceLines(o);
    // The space belongs to the check: without it frame 40 would match too.
    EXPECT_EQ(lines.back().substr(0, 2), "4 ") << "--frames 5 runs the handler five times";
}

// A song block made by another producer: the pieces of kivasm's block (each track's note sequence
// and volume track, the envelope table) placed anew, the header and tables pointing at them.
class SongLayout {
public:
    // The header is 24 bytes: the track count at 0, the offsets of three tables at 4, 8 and 12,
    // and the envelope offset at 16. Whatever is not set stays zero.
    explicit SongLayout(std::uint32_t tracks) : n_(tracks), bytes_(24) { set(0, tracks); }
    // Appends a piece unchanged and returns its offset from the start of the block, the form in
    // which the header and tables refer to it.
    std::uint32_t put(const music::Bytes &piece) {
        const auto at = static_cast<std::uint32_t>(bytes_.size());
        bytes_.insert(bytes_.end(), piece.begin(), piece.end());
        return at;
    }
    // The three tables, word-aligned, wherever the layout wants them.
    void putTables() {
        // Rounds up to a multiple of four: 61 becomes 64, and 64 stays.
        bytes_.resize((bytes_.size() + 3) & ~size_t{3});
        for (std::uint32_t k = 0; k < 3; k++)
            set(4 + 4 * k, put(music::Bytes(4 * n_)));
    }
    // Call putTables first. Until then the table offset reads as zero and the write would land in
    // the header.
    void entry(std::uint32_t table, std::uint32_t track, std::uint32_t offset) {
        set(get(4 + 4 * table) + 4 * track, offset);
    }
    void envelopes(std::uint32_t offset) { set(16, offset); }
    const music::Bytes &bytes() const { return bytes_; }

private:
    std::uint32_t get(std::uint32_t at) const {
        // Words are big-endian. The top byte is widened to unsigned before the shift, since 0x80
        // << 24 does not fit a signed int.
        return (std::uint32_t{bytes_[at]} << 24) | (bytes_[at + 1] << 16) | (bytes_[at + 2] << 8) | bytes_[at + 3];
    }
    void set(std::uint32_t at, std::uint32_t v) {
        for (int i = 0; i < 4; i++)
            bytes_[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    }
    std::uint32_t n_;
    music::Bytes bytes_;
};

TEST(Render, SongsLaidOutByAnotherProducerPlayAsKivasmsOwn) {
    // Both tracks share one volume track in the layouts that may share it.
    const std::string volume = "100:10 40:20 90:30\n";
    // The tracks differ in notes, lengths and pan, so a layout that mixed them up would change the
    // audio.
    const std::string source = ".envelope e 1 127 0 127 0 127 2\n"
                               ".track 0\n  wave 0 envelope e pan 0 C4:20 E4:20 stop\n"
                               ".volume 0\n  " + volume +
                               ".track 1\n  wave 0 envelope e pan 127 G4:30 rel:10 stop\n"
                               ".volume 1\n  " + volume;
    TempDir dir;
    music::RenderOptions o = prepare(dir, {musictest::sineWave()}, source);
    const music::Rendered reference = music::render(o);
    ASSERT_TRUE(reference.ended);

    // kivasm's pieces: each starts at its offset and runs to the next one.
    const music::Bytes own = music::readFile(o.song);
    const auto word = [&](std::uint32_t at) {
        return (std::uint32_t{own[at]} << 24) | (own[at + 1] << 16) | (own[at + 2] << 8) | own[at + 3];
    };
    // Relies on kivasm putting its tables straight after the header: with two tracks the note
    // offsets are at 24 and 28, the volume offsets at 32 and 36. In this order track t has its
    // notes in piece[1 + 2 * t] and its volumes in piece[2 + 2 * t].
    const std::uint32_t starts[] = {word(16), word(24), word(32), word(28), word(36)}; // env, t0, v0, t1, v1
    std::vector<music::Bytes> piece;
    for (std::uint32_t at : starts) {
        std::uint32_t end = static_cast<std::uint32_t>(own.size());
        // The end is the nearest start that lies higher, or the end of the block if there is none.
        // Padding between two pieces therefore stays with the first.
        for (std::uint32_t other : starts)
            if (other > at)
                end = std::min(end, other);
        piece.emplace_back(own.begin() + at, own.begin() + end);
    }
    ASSERT_EQ(piece[2], piece[4]) << "the two volume tracks are the same";

    SongLayout tablesLast(2);
    tablesLast.envelopes(tablesLast.put(piece[0]));
    // A braced list is evaluated from left to right, so the pieces land in the order written, with
    // notes at even and volumes at odd indices.
    const std::uint32_t placed[4] = {tablesLast.put(piece[1]), tablesLast.put(piece[2]), tablesLast.put(piece[3]),
                                     tablesLast.put(piece[4])};
    tablesLast.putTables();
    for (std::uint32_t t = 0; t < 2; t++) {
        tablesLast.entry(0, t, placed[2 * t]);
        tablesLast.entry(1, t, placed[2 * t + 1]);
    }

    SongLayout reversed(2);
    reversed.putTables();
    // Testing before the decrement lets an unsigned counter run 1, 0 and stop.
    for (std::uint32_t t = 2; t-- > 0;) {
        reversed.entry(1, t, reversed.put(piece[2 + 2 * t]));
        reversed.entry(0, t, reversed.put(piece[1 + 2 * t]));
    }
    reversed.envelopes(reversed.put(piece[0]));

    SongLayout shared(2);
    shared.putTables();
    shared.envelopes(shared.put(piece[0]));
    const std::uint32_t sharedVolume = shared.put(piece[2]);
    for (std::uint32_t t = 0; t < 2; t++) {
        shared.entry(0, t, shared.put(piece[1 + 2 * t]));
        shared.entry(1, t, sharedVolume);
    }

    const std::pair<const char *, const SongLayout *> layouts[] = {
        {"tables after the tracks", &tablesLast},
        {"tracks in reverse order", &reversed},
        {"one volume track shared by both tracks", &shared},
    };
    for (const auto &[what, layout] : layouts) {
        SCOPED_TRACE(what);
        // A layout equal to kivasm's own block would pass without testing anything.
        ASSERT_NE(layout->bytes(), own);
        dir.write("other.song", layout->bytes());
        music::RenderOptions other = o;
        other.song = dir.path("other.song");
        const music::Rendered r = music::render(other);
        EXPECT_TRUE(r.ended);
        EXPECT_TRUE(r.samples == reference.samples);
    }
}

} // namespace
