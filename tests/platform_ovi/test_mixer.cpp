// The mixer's sound: pitch, volume ramps, pan, loops, ADPCM waves and bad wave records.
#include "test_mixer_fixture.h"

#include <complex>

namespace {

using mixtest::Loop;
using mixtest::MixerTest;

// Magnitude of the spectrum of (windowed) x at frequency hz.
double magnitude(const std::vector<double> &x, double hz, double rate) {
    std::complex<double> sum = 0, turn = 1;
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * hz / rate);
    for (size_t i = 0; i < x.size(); i++, turn *= step)
        sum += x[i] * turn;
    return std::abs(sum);
}

// Frequency of the strongest peak of the Hann-windowed spectrum: the best bin of a coarse scan,
// refined in 1/40 bins.
double peakFrequency(const std::vector<f32> &samples, double rate) {
    size_t n = samples.size();
    std::vector<double> x(n);
    for (size_t i = 0; i < n; i++)
        x[i] = samples[i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1)));
    double bin = rate / n, best = 0, bestMag = -1;
    for (double f = bin; f < rate / 2; f += bin)
        if (double m = magnitude(x, f, rate); m > bestMag)
            bestMag = m, best = f;
    double fine = best;
    for (double f = best - bin; f <= best + bin; f += bin / 40)
        if (double m = magnitude(x, f, rate); m > bestMag)
            bestMag = m, fine = f;
    return fine;
}

TEST_F(MixerTest, HeldVoicePeaksAtItsPitchRatioTimesTheWaveFrequency) {
    struct Case {
        double hz;    // the wave's tone
        u32 waveRate; // its natural rate (0 = 32000)
        bool adpcm;
        f32 ratio;
        u32 outRate;
    };
    const Case cases[] = {
        {1000, 0, false, 1.0f, 32000}, {1000, 0, false, 1.5f, 44100}, {500, 0, false, 1.9999833f, 32000},
        {800, 0, false, 0.5f, 32000},  {1000, 0, true, 0.75f, 48000}, {500, 16000, false, 1.0f, 32000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz x " << c.ratio << " at " << c.outRate);
        SetUp();
        ovi::mixerSetRate(auGlobal, c.outRate);
        double rate = c.waveRate ? c.waveRate : 32000;
        u32 period = static_cast<u32>(rate / c.hz);
        Loop loop{0, 50 * period, ovi::kLoopForever};
        std::vector<s16> pcm = sine(c.hz, 50 * period, rate);
        u32 wave = c.adpcm ? adpcmWave(pcm, &loop) : pcmWave(pcm, &loop, c.waveRate);
        play(wave, c.ratio, 64);
        render(1000); // past the start
        std::vector<f32> left = channel(render(4096), 0);
        EXPECT_NEAR(peakFrequency(left, c.outRate), c.hz * c.ratio, 1.0);
    }
}

// Renders of one frame, five frames and long blocks run the resampler's single-frame, four-frame and
// eight-frame loops; all must give the same sound.
TEST_F(MixerTest, ResamplingLoopsAgreeWhateverTheBlockSize) {
    std::vector<s16> noise(997);
    u32 seed = 7;
    for (s16 &v : noise)
        v = static_cast<s16>((seed = seed * 1103515245u + 12345u) >> 16);
    Loop loop{100, 997, ovi::kLoopForever};
    std::vector<std::vector<f32>> renders;
    for (u32 chunk : {1u, 5u, 4096u}) {
        SetUp();
        u32 v = play(pcmWave(noise, &loop), 0.7317f, 30, 1000);
        alSynSetVol(&auGlobal, v, 30000, 50000); // the gains move all along
        alSynSetFXMix(&auGlobal, v, 90);
        std::vector<f32> out;
        while (out.size() < 2 * 4096)
            for (f32 x : render(chunk))
                out.push_back(x);
        renders.push_back(out);
    }
    for (size_t r = 1; r < renders.size(); r++)
        for (size_t i = 0; i < renders[0].size(); i++)
            ASSERT_NEAR(renders[r][i], renders[0][i], 1e-5) << "render " << r << ", sample " << i;
}

TEST_F(MixerTest, VolumeMovesLinearlyOverTheRampTime) {
    Loop loop{0, 64, ovi::kLoopForever};
    u32 v = play(pcmWave(std::vector<s16>(64, 16384), &loop), 1.0f, 0, 0);
    alSynSetVol(&auGlobal, v, 32000, 10000); // 320 frames at 32000 Hz
    std::vector<f32> left;
    for (u32 chunk : {37u, 300u, 199u}) // block edges must not bend the ramp; 536 frames = 16750 us
        for (f32 s : channel(render(chunk), 0))
            left.push_back(s);
    for (u32 k = 0; k < left.size(); k++) {
        double t = std::min(k * 31.25 / 10000, 1.0);
        ASSERT_NEAR(left[k], 0.5 * 32000 / 32768 * t, 2e-6) << "frame " << k;
    }
    // Reversed from where it stands, down to 0 over 5000 us (160 frames), then silent.
    alSynSetVol(&auGlobal, v, 0, 5000);
    std::vector<f32> down = channel(render(200), 0);
    for (u32 k = 0; k < down.size(); k++) {
        double t = std::min(k / 160.0, 1.0);
        ASSERT_NEAR(down[k], 0.5 * 32000 / 32768 * (1 - t), 2e-6) << "frame " << k;
    }
}

TEST_F(MixerTest, ConstantPowerPanMovesEnergyBetweenTheSides) {
    Loop loop{0, 3200, ovi::kLoopForever};
    u32 wave = pcmWave(sine(1000, 3200), &loop);
    double total = -1, lastLeft = 1e30, lastRight = -1;
    for (u8 pan : {0, 32, 64, 96, 127}) {
        SetUp();
        wave = pcmWave(sine(1000, 3200), &loop);
        play(wave, 1.0f, pan);
        std::vector<f32> out = render(3200);
        double l = energy(channel(out, 0)), r = energy(channel(out, 1));
        if (total < 0)
            total = l + r;
        EXPECT_NEAR(l + r, total, total * 1e-4) << "pan " << int(pan) << " keeps the power";
        EXPECT_LT(l, lastLeft) << "pan " << int(pan);
        EXPECT_GT(r, lastRight) << "pan " << int(pan);
        lastLeft = l;
        lastRight = r;
        if (pan == 0) {
            EXPECT_LT(r, total * 1e-9);
        } else if (pan == 127) {
            EXPECT_LT(l, total * 1e-9);
        } else if (pan == 64) {
            EXPECT_NEAR(l / r, 1.0, 0.03);
        }
    }
}

TEST_F(MixerTest, LoopsRepeatTheirCountThenPlayOnToTheEnd) {
    std::vector<s16> ramp(100);
    for (int i = 0; i < 100; i++)
        ramp[i] = static_cast<s16>(100 * i);
    const f32 gain = 32767.0f / 32768.0f / 32768.0f;
    struct Case {
        u32 count;
        std::vector<int> expected; // sample index played at each frame, -1 = silence
    };
    auto sequence = [](std::initializer_list<std::pair<int, int>> runs, int silence) {
        std::vector<int> seq;
        for (auto [from, to] : runs)
            for (int i = from; i < to; i++)
                seq.push_back(i);
        seq.insert(seq.end(), silence, -1);
        return seq;
    };
    const Case cases[] = {
        {0, sequence({{0, 100}}, 50)},
        {2, sequence({{0, 100}, {50, 100}, {50, 100}}, 50)},
        {ovi::kLoopForever, sequence({{0, 100}, {50, 100}, {50, 100}, {50, 100}, {50, 100}, {50, 100}}, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count);
        SetUp();
        Loop loop{50, 100, c.count};
        play(pcmWave(ramp, &loop));
        std::vector<f32> left = channel(render(static_cast<u32>(c.expected.size())), 0);
        for (size_t k = 0; k < left.size(); k++) {
            f32 want = c.expected[k] < 0 ? 0.0f : ramp[c.expected[k]] * gain;
            ASSERT_FLOAT_EQ(left[k], want) << "frame " << k;
        }
    }
}

TEST_F(MixerTest, AdpcmWavePlaysItsDecodedSamples) {
    std::vector<s16> pcm = sine(700, 800, 32000, 25000);
    u32 wave = adpcmWave(pcm);
    u32 codebook = ovi::rd32(wave + ovi::kWaveCodebook);
    u32 data = ovi::rd32(wave + ovi::kWaveSamples);
    u32 length = ovi::rd32(wave + ovi::kWaveLength);
    std::vector<s16> decoded =
        ovi::adpcm::decode({ovi::hostPtr(data, length), length}, ovi::adpcm::readCodebook(codebook));
    play(wave);
    std::vector<f32> left = channel(render(900), 0);
    for (size_t k = 0; k < left.size(); k++) {
        f32 want = k < decoded.size() ? decoded[k] * (32767.0f / 32768.0f / 32768.0f) : 0.0f;
        ASSERT_FLOAT_EQ(left[k], want) << "frame " << k;
    }
}

TEST_F(MixerTest, BrokenWaveRecordsStopNamingTheRecord) {
    std::vector<s16> pcm(100, 1);
    struct Case {
        const char *what;
        u32 (*make)(const std::vector<s16> &);
        const char *message; // with %08X for the record's address
    };
    const Case cases[] = {
        {"unknown kind",
         [](const std::vector<s16> &p) {
             u32 r = pcmWave(p);
             ovi::wr8(r + ovi::kWaveKind, 7);
             return r;
         },
         "wave record at 0x%08X: unknown wave kind 7"},
        {"loop past the end",
         [](const std::vector<s16> &p) {
             Loop loop{10, 101, 1};
             return pcmWave(p, &loop);
         },
         "wave record at 0x%08X: loop 10..101 lies outside the wave"},
        {"empty loop",
         [](const std::vector<s16> &p) {
             Loop loop{20, 20, ovi::kLoopForever};
             return pcmWave(p, &loop);
         },
         "wave record at 0x%08X: loop 20..20 lies outside the wave"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        u32 wave = c.make(pcm);
        play(wave);
        try {
            render(10);
            ADD_FAILURE() << "no stop";
        } catch (const ovi::ConsoleError &e) {
            char want[120];
            std::snprintf(want, sizeof want, c.message, wave);
            EXPECT_STREQ(e.what(), want);
            EXPECT_EQ(e.address(), wave);
        }
    }
}

} // namespace
