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

constexpr double kRate = 32000;

// A held note at full level from its first frame: an envelope that starts at 127 and skips its
// attack and decay.
std::string heldNote(const std::string &body, const std::string &tracks = "") {
    return ".envelope flat 1 127 0 127 0 127 1\n.track 0\n  wave 0\n  envelope flat\n  pan 128\n  " + body +
           "\n" + tracks;
}

std::vector<std::int16_t> renderFor(const music::RenderOptions &base, double seconds) {
    music::RenderOptions o = base;
    o.seconds = seconds;
    return music::render(o).samples;
}

struct PitchCase {
    const char *name;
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
        music::RenderOptions o = prepare(dir, {musictest::sineWave(c.root, c.fine, c.adpcm)}, c.source);
        std::vector<std::int16_t> s = renderFor(o, 0.8);
        double expected = 500 * std::pow(2.0, c.semitones / 12);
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
    const double ticksPerSecond = 409.0 * 60 / 256;
    auto level = [&](double t) {
        double ticks = t * ticksPerSecond;
        if (ticks < 48)
            return 120 * ticks / 48;
        if (ticks < 96)
            return 120 - 60 * (ticks - 48) / 48;
        return 60.0;
    };
    auto measured = [&](double t) { return musictest::rms(s, 0, static_cast<size_t>(t * kRate) - 320, 640); };
    double sustain = measured(1.4);
    ASSERT_GT(sustain, 500);
    for (double t : {0.125, 0.25, 0.375, 0.625, 0.75, 0.875, 1.2}) {
        // Volume changes glide over one frame, so the sound follows the envelope half a frame late.
        double expected = level(t - 1.0 / 120) / 60;
        EXPECT_NEAR(measured(t) / sustain, expected, 0.06 * expected + 0.02) << "at " << t << " s";
    }
}

TEST(Render, PanMovesEnergyBetweenTheChannels) {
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
    o.frames = 20 * 60;
    music::Rendered r = music::render(o);
    EXPECT_TRUE(r.ended);
    size_t frames = r.samples.size() / 2;
    EXPECT_GT(musictest::rms(r.samples, 0, 3200, 3200), 1000);
    EXPECT_GT(frames, static_cast<size_t>(0.99 * kRate));
    EXPECT_LT(frames, static_cast<size_t>(1.1 * kRate)) << "the render goes on after the end";
    for (size_t i = 2 * static_cast<size_t>(0.6 * kRate); i < r.samples.size(); i++)
        ASSERT_EQ(r.samples[i], 0) << "sample " << i;

    // With reverb the render goes on until the tail has died away to exact silence.
    o = prepare(dir, {musictest::sineWave()},
                ".envelope e 1 127 0 127 0 127 4\n.track 0\n wave 0 envelope e reverb 127 C4:48 stop\n");
    o.frames = 20 * 60;
    r = music::render(o);
    EXPECT_TRUE(r.ended);
    EXPECT_GT(r.samples.size() / 2, static_cast<size_t>(0.6 * kRate)) << "no reverb tail";
    EXPECT_LT(r.samples.size() / 2, static_cast<size_t>(19 * kRate)) << "the tail never ends";
    for (size_t i = r.samples.size() - 640; i < r.samples.size(); i++)
        ASSERT_EQ(r.samples[i], 0) << "sample " << i;
}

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
    EXPECT_GT(musictest::rms(first.samples, 0, 0, first.samples.size() / 2), 100);
    EXPECT_TRUE(first.samples == second.samples);
}

TEST(Render, EffectPlaysAlone) {
    TempDir dir;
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
    std::rewind(f);
    std::vector<std::string> lines;
    char line[256];
    while (std::fgets(line, sizeof line, f))
        lines.emplace_back(line, std::strlen(line) - 1);
    std::fclose(f);
    return lines;
}

TEST(Trace, ListsEveryVoiceCallByFrame) {
    TempDir dir;
    music::RenderOptions o = prepare(dir, {musictest::sineWave()}, heldNote("reverb 64 G4:3 stop"));
    std::vector<std::string> lines = traceLines(o);
    ASSERT_GE(lines.size(), 6u);
    // The one wave record lies after the 48-byte header and three one-entry tables.
    EXPECT_EQ(lines[0], "0 start 0 0x3c");
    EXPECT_EQ(lines[1], "0 fxmix 0 64");
    EXPECT_EQ(lines[2], "0 pitch 0 1.49830663");
    EXPECT_EQ(lines[3], "0 vol 0 32004 16666");
    EXPECT_EQ(lines[4], "0 pan 0 64");
    EXPECT_EQ(lines.back(), "1 stop 0") << "three ticks end within the second frame";
    std::regex form(
        R"(-?\d+ (start \d+ 0x[0-9a-f]+|stop \d+|vol \d+ \d+ \d+|pan \d+ \d+|pitch \d+ \S+|fxmix \d+ \d+))");
    for (const std::string &line : lines)
        EXPECT_TRUE(std::regex_match(line, form)) << line;

    o = prepare(dir, {musictest::sineWave()}, heldNote("vibup 0 8 50 C4:hold"));
    o.frames = 5; // the vibrato changes the pitch in the fifth frame
    lines = traceLines(o);
    EXPECT_EQ(lines.back().substr(0, 2), "4 ") << "--frames 5 runs the handler five times";
}

} // namespace
