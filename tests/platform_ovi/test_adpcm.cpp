// The 4-bit ADPCM codec: the decoding rule on hand-made frames, round trips of typical waves, and
// the codebook's console-memory form.
#include "ovi/adpcm.h"
#include "ovi/memory.h"
#include "ovi/os.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace ovi::adpcm;

// Signal-to-noise ratio of b against a, in dB.
double snr(const std::vector<s16> &a, const std::vector<s16> &b) {
    double signal = 0, noise = 0;
    for (size_t i = 0; i < a.size(); i++) {
        signal += double(a[i]) * a[i];
        noise += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    }
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

TEST(Adpcm, DecodesByTheFramesPredictorShiftAndSignedResiduals) {
    Codebook book{{0, 0}, {2048, 0}, {4096, -2048}};
    // Frame 1: predictor 0, shift 4: residuals 7, -8, 1, -1 then zeros: samples 112, -128, 16, -16, 0...
    // Frame 2: predictor 2 (s = 2 s1 - s2), shift 0, residual 1 each: the history runs on from frame 1.
    std::vector<u8> frames{0x40, 0x78, 0x1F, 0,    0,    0,    0,    0,    0,
                           0x02, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
    std::vector<s16> s = decode(frames, book);
    ASSERT_EQ(s.size(), 32u);
    EXPECT_EQ((std::vector<s16>(s.begin(), s.begin() + 5)), (std::vector<s16>{112, -128, 16, -16, 0}));
    EXPECT_EQ(s[16], 1) << "2 * 0 - 0 + 1";
    EXPECT_EQ(s[17], 3) << "2 * 1 - 0 + 1";
    EXPECT_EQ(s[18], 6) << "2 * 3 - 1 + 1";

    // Large steps saturate instead of wrapping.
    std::vector<u8> loud{0xF1, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77};
    std::vector<s16> sat = decode(loud, {{0, 0}, {2048, 0}});
    EXPECT_EQ(sat.back(), 32767);
}

TEST(Adpcm, RoundTripsTypicalWavesWithinTolerance) {
    struct Case {
        const char *name;
        double (*f)(int);
        double minSnr;
    };
    const Case cases[] = {
        {"440 Hz sine", [](int n) { return 20000 * std::sin(2 * std::numbers::pi * 440 * n / 32000); }, 40},
        {"two partials",
         [](int n) {
             return 12000 * std::sin(2 * std::numbers::pi * 220 * n / 32000) +
                    6000 * std::sin(2 * std::numbers::pi * 3300 * n / 32000);
         },
         30},
        {"decaying low tone",
         [](int n) {
             return 30000 * std::exp(-n / 4000.0) * std::sin(2 * std::numbers::pi * 60 * n / 32000);
         },
         60},
    };
    for (const Case &c : cases) {
        std::vector<s16> pcm(5000);
        for (int n = 0; n < 5000; n++)
            pcm[n] = static_cast<s16>(std::lround(c.f(n)));
        Codebook book = makeCodebook(pcm);
        ASSERT_LE(book.size(), kMaxPredictors);
        std::vector<u8> frames = encode(pcm, book);
        EXPECT_EQ(frames.size(), (5000 + 15) / 16 * kFrameBytes) << c.name;
        std::vector<s16> back = decode(frames, book);
        ASSERT_EQ(back.size(), 5008u) << "the last frame is padded";
        back.resize(5000);
        EXPECT_GT(snr(pcm, back), c.minSnr) << c.name;
    }
    // Silence stays exact silence.
    std::vector<s16> quiet(64, 0);
    Codebook book = makeCodebook(quiet);
    EXPECT_EQ(decode(encode(quiet, book), book), quiet);
}

class AdpcmMemory : public ::testing::Test {
protected:
    void SetUp() override {
        ovi::setStopAction(ovi::StopAction::Throw);
        ovi::consoleReset();
    }
};

TEST_F(AdpcmMemory, CodebookRoundTripsThroughConsoleMemory) {
    Codebook book{{0, 0}, {-3, 32767}, {-32768, 4096}};
    std::vector<u8> bytes = codebookBytes(book);
    ASSERT_EQ(bytes.size(), 4u + 4 * 3);
    EXPECT_EQ((std::vector<u8>(bytes.begin(), bytes.begin() + 8)), (std::vector<u8>{0, 0, 0, 3, 0, 0, 0, 0}));
    u32 at = ovi::loadBuffer(bytes.data(), static_cast<u32>(bytes.size()));
    Codebook back = readCodebook(at);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].c1, -3);
    EXPECT_EQ(back[1].c2, 32767);
    EXPECT_EQ(back[2].c1, -32768);
}

TEST_F(AdpcmMemory, BadCodebooksAndPredictorIndicesStop) {
    for (u32 count : {0u, 17u}) {
        u8 bytes[4] = {0, 0, 0, static_cast<u8>(count)};
        u32 at = ovi::loadBuffer(bytes, 4);
        try {
            readCodebook(at);
            ADD_FAILURE() << "no stop for " << count;
        } catch (const ovi::ConsoleError &e) {
            EXPECT_EQ(e.address(), at);
        }
    }
    std::vector<u8> frames(18, 0);
    frames[9] = 0x05; // predictor 5 in the second frame
    try {
        decode(frames, {{0, 0}}, 0x80001000u);
        ADD_FAILURE() << "no stop";
    } catch (const ovi::ConsoleError &e) {
        EXPECT_EQ(e.address(), 0x80001009u);
        EXPECT_STREQ(e.what(), "ADPCM frame 1 uses predictor 5 of a codebook of 1 predictors");
    }
}

} // namespace
