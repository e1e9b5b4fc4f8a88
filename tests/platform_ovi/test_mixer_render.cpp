// The mixer's rendering over time: players called at their exact frames, identical renders, the
// silence after voices stop (and the reverb tail before it), and mixing switched off.
#include "test_mixer_fixture.h"

#include <cstring>

namespace {

using mixtest::Loop;
using mixtest::MixerTest;

// A player that records the output frame and audio time of each call and switches one voice
// between silence and full volume at every call.
struct Toggler {
    ALPlayer player{nullptr, nullptr, handler, 0, 0};
    u32 voice = 0;
    std::vector<u64> frames, times;

    static ALMicroTime handler(void *self) {
        auto *t = static_cast<Toggler *>(self);
        t->frames.push_back(auGlobal.mixer.frames);
        t->times.push_back(auGlobal.nowUs);
        alSynSetVol(&auGlobal, t->voice, t->frames.size() % 2 ? 0x4000 : 0, 0);
        return 16666;
    }
    void add() {
        player.clientData = this;
        alSynAddPlayer(&auGlobal, &player);
    }
};

TEST_F(MixerTest, PlayersRunAtTheExactFrameOfTheirTimeAndTheirChangesStartThere) {
    for (u32 rate : {32000u, 44100u}) {
        SCOPED_TRACE(rate);
        SetUp();
        ovi::mixerSetRate(auGlobal, rate);
        Loop loop{0, 16, ovi::kLoopForever};
        Toggler t;
        t.voice = play(pcmWave(std::vector<s16>(16, 32767), &loop), 1.0f, 0, 0);
        t.add();
        std::vector<f32> left;
        for (u32 chunk : {1u, 533u, 1u, 1000u, 7u, 5000u, 3000u})
            for (f32 s : channel(render(chunk), 0))
                left.push_back(s);
        ASSERT_EQ(t.frames.size(), (u64{left.size()} * 1000000 + rate - 1) / rate / 16666 + 1);
        for (size_t k = 0; k < t.frames.size(); k++) {
            u64 due = 16666 * k;
            EXPECT_EQ(t.times[k], due) << "call " << k;
            EXPECT_EQ(t.frames[k], (due * rate + 999999) / 1000000) << "call " << k;
        }
        // The volume set by call k holds from its frame to the next call's.
        for (size_t f = 0; f < left.size(); f++) {
            size_t k = 0;
            while (k + 1 < t.frames.size() && t.frames[k + 1] <= f)
                k++;
            ASSERT_EQ(left[f] != 0, k % 2 == 0) << "frame " << f;
        }
    }
}

// A small busy score driven by a player: voices started, restarted and changed every frame from a
// fixed pseudo-random sequence, with PCM and ADPCM waves, ramps, pans and effect sends.
struct Score {
    ALPlayer player{nullptr, nullptr, handler, 0, 0};
    std::vector<u32> voices, waves;
    u32 seed = 12345;
    u32 next() { return seed = seed * 1103515245u + 12345u, seed >> 16; }
    static ALMicroTime handler(void *self) {
        auto *s = static_cast<Score *>(self);
        for (u32 v : s->voices) {
            switch (s->next() % 8) {
            case 0:
                alSynStartVoice(&auGlobal, v, s->waves[s->next() % s->waves.size()]);
                break;
            case 1:
                alSynStopVoice(&auGlobal, v);
                break;
            case 2:
                alSynSetPitch(&auGlobal, v, 0.25f + (s->next() % 1000) / 570.0f);
                break;
            case 3:
                alSynSetVol(&auGlobal, v, static_cast<s16>(s->next() % 0x8000), s->next() % 40000);
                break;
            case 4:
                alSynSetPan(&auGlobal, v, static_cast<u8>(s->next() % 128));
                break;
            case 5:
                alSynSetFXMix(&auGlobal, v, static_cast<u8>(s->next()));
                break;
            }
        }
        return 16666;
    }
};

std::vector<f32> renderScore(u32 frames, bool mixing, std::vector<u64> *callFrames = nullptr) {
    Score s;
    Loop loop{100, 900, ovi::kLoopForever}, twice{0, 500, 2};
    s.waves = {MixerTest::pcmWave(MixerTest::sine(440, 1000), &loop),
               MixerTest::adpcmWave(MixerTest::sine(1234, 1600, 32000, 30000), &twice),
               MixerTest::pcmWave(MixerTest::sine(90, 3000, 22050), nullptr, 22050)};
    for (int i = 0; i < 6; i++)
        s.voices.push_back(MixerTest::voice());
    s.player.clientData = &s;
    alSynAddPlayer(&auGlobal, &s.player);
    ovi::mixerSetEnabled(auGlobal, mixing);
    std::vector<f32> out;
    u64 calls = 0;
    for (u32 chunk = 1; out.size() < 2 * static_cast<size_t>(frames); chunk = chunk * 3 % 2000 + 1) {
        for (f32 x : MixerTest::render(chunk))
            out.push_back(x);
        for (; callFrames && calls < auGlobal.frame; calls++)
            callFrames->push_back(auGlobal.mixer.frames);
    }
    auGlobal.players = nullptr; // the score ends here
    return out;
}

TEST_F(MixerTest, RenderingTwiceGivesIdenticalOutput) {
    std::vector<f32> first = renderScore(32000, true);
    SetUp();
    std::vector<f32> second = renderScore(32000, true);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(f32)), 0);
    EXPECT_GT(energy(first), 1.0) << "the score is not silent";
}

TEST_F(MixerTest, MixingOffRunsThePlayersAlikeAndRendersSilence) {
    std::vector<u64> on, off;
    renderScore(16000, true, &on);
    SetUp();
    std::vector<f32> quiet = renderScore(16000, false, &off);
    EXPECT_EQ(on, off);
    EXPECT_EQ(energy(quiet), 0.0);
}

TEST_F(MixerTest, StoppedVoicesFallSilentAndTheReverbTailDiesAway) {
    Loop loop{0, 3200, ovi::kLoopForever};
    u32 wave = pcmWave(sine(1000, 3200), &loop);
    u32 dry = play(wave, 1.0f, 20);
    u32 wet = play(wave, 1.5f, 100);
    alSynSetFXMix(&auGlobal, wet, 255);
    render(8000);
    EXPECT_FALSE(ovi::synthQuiet(auGlobal));
    alSynStopVoice(&auGlobal, dry);
    alSynStopVoice(&auGlobal, wet);

    // Only the tail is left: it decays window after window and ends in exact silence.
    double last = 1e30;
    u32 windows = 0;
    while (!ovi::synthQuiet(auGlobal)) {
        ASSERT_LT(++windows, 100u) << "the tail never ends";
        std::vector<f32> out = render(3200);
        double e = energy(out);
        EXPECT_LT(e, last) << "window " << windows;
        last = e;
    }
    EXPECT_GT(windows, 3u) << "a reverb has a tail";
    EXPECT_EQ(energy(render(32000)), 0.0);

    // Without an effect send a stop is silent at once.
    SetUp();
    u32 v = play(pcmWave(sine(1000, 3200), &loop));
    render(100);
    alSynStopVoice(&auGlobal, v);
    EXPECT_TRUE(ovi::synthQuiet(auGlobal));
    EXPECT_EQ(energy(render(1000)), 0.0);
}

TEST_F(MixerTest, SixteenBitOutputRoundsAndSaturates) {
    Loop loop{0, 16, ovi::kLoopForever};
    u32 wave = pcmWave(std::vector<s16>(16, -12345), &loop);
    play(wave, 1.0f, 0);
    std::vector<s16> out(2 * 64);
    ovi::synthRender(auGlobal, out.data(), 64);
    EXPECT_EQ(out[0], static_cast<s16>(std::lrint(-12345 * 32767.0 / 32768)));
    EXPECT_EQ(out[1], 0);
    play(wave, 1.0f, 0);
    play(wave, 1.0f, 0); // three voices: -37035 does not fit
    ovi::synthRender(auGlobal, out.data(), 64);
    EXPECT_EQ(out[0], -32768);
    EXPECT_EQ(out[126], -32768);
}

} // namespace
