// 4-bit ADPCM: codebook fitting, encoder and decoder of the synthesizer's frame format.
#include "ovi/adpcm.h"
#include "ovi/memory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace ovi::adpcm {

namespace {

constexpr double kUnit = 2048.0; // coefficient scale: 1.0 = 2048

// Rounds to the nearest step of 1/2048 and saturates: -0.9801 becomes -2007, and 16.0 or more
// becomes 32767.
s16 toCoefficient(double c) {
    return static_cast<s16>(std::clamp(std::lround(c * kUnit), -32768L, 32767L));
}

// The sum needs 64 bits: with both coefficients and both samples at -32768 it reaches 2^31, one
// past the s32 range. The shift by 11 undoes the 2048 scale and rounds down, so a sum of -1 gives
// -1, not 0.
s32 predict(const Predictor &p, s32 s1, s32 s2) {
    s64 sum = static_cast<s64>(p.c1) * s1 + static_cast<s64>(p.c2) * s2;
    return static_cast<s32>(sum >> 11);
}

s32 clamp16(s32 v) {
    return std::clamp(v, -32768, 32767);
}

// The order-2 predictor that minimises the squared prediction error over the whole wave (normal
// equations of the autocorrelation); (0, 0) for silence or a degenerate wave.
Predictor bestFit(std::span<const s16> pcm) {
    // Autocorrelation of the wave at lags 0, 1 and 2.
    double r0 = 0, r1 = 0, r2 = 0;
    for (size_t n = 0; n < pcm.size(); n++) {
        double x = pcm[n];
        r0 += x * x;
        if (n >= 1)
            r1 += x * pcm[n - 1];
        if (n >= 2)
            r2 += x * pcm[n - 2];
    }
    double det = r0 * r0 - r1 * r1;
    // The first test catches an empty or silent wave, where the second would compare 0 < 0 and let
    // a division by zero through. The second is relative to r0 squared, so loudness does not
    // matter.
    if (r0 <= 0 || std::fabs(det) < 1e-9 * r0 * r0)
        return {0, 0};
    // Solves r0*a1 + r1*a2 = r1 and r1*a1 + r0*a2 = r2 by Cramer's rule.
    double a1 = (r1 * r0 - r1 * r2) / det;
    double a2 = (r0 * r2 - r1 * r1) / det;
    return {toCoefficient(a1), toCoefficient(a2)};
}

// One encoded candidate for a frame. The infinite starting error lets the first real candidate
// replace an empty one.
struct FrameChoice {
    u8 header = 0;
    u8 residuals[kFrameSamples] = {};
    s32 s1 = 0, s2 = 0; // decoder history after the frame
    double error = std::numeric_limits<double>::infinity();
};

// Encodes one frame with one predictor and shift, following the decoder exactly.
FrameChoice tryFrame(const s16 *x, const Predictor &p, u32 index, u32 shift, s32 s1, s32 s2) {
    FrameChoice c;
    // Shift in the high four bits, predictor index in the low four, so an index above 15 would
    // spill into the shift.
    c.header = static_cast<u8>(shift << 4 | index);
    c.error = 0;
    double step = std::ldexp(1.0, static_cast<int>(shift));
    for (u32 k = 0; k < kFrameSamples; k++) {
        s32 pred = predict(p, s1, s2);
        // The residual is measured from the decoded history, not the original samples, so rounding
        // errors are seen and corrected by later samples. With shift 3, prediction 100 and sample
        // 130, 30 / 8 rounds to 4, the decoder gets 132 and the squared error is 4.
        long q = std::lround((x[k] - pred) / step);
        q = std::clamp(q, -8L, 7L);
        s32 s = clamp16(pred + static_cast<s32>(q * (1L << shift)));
        double e = static_cast<double>(x[k] - s);
        c.error += e * e;
        c.residuals[k] = static_cast<u8>(q & 15);
        s2 = s1;
        s1 = s;
    }
    c.s1 = s1;
    c.s2 = s2;
    return c;
}

} // namespace

// Fixed predictors cover silence, steps, ramps and resonances from low to high pitch (pole pairs
// of radius 0.99 at angles pi / 2^k); the wave's own best fit joins them.
Codebook makeCodebook(std::span<const s16> pcm) {
    // These predict zero, the last sample again, and 2*s1 - s2, which continues a line: 20, 30
    // gives 40.
    Codebook book{{0, 0}, {2048, 0}, {4096, -2048}};
    for (int k = 1; k <= 9; k++) {
        double w = std::numbers::pi / std::ldexp(1.0, k);
        double r = 0.99;
        book.push_back({toCoefficient(2 * r * std::cos(w)), toCoefficient(-r * r)});
    }
    book.push_back(bestFit(pcm));
    return book;
}

// Tries each usable predictor with all 16 shifts and keeps the smallest squared error; on a tie
// the earlier one stays. The choice is made frame by frame, without looking at its effect on later
// frames.
std::vector<u8> encode(std::span<const s16> pcm, const Codebook &book) {
    // Rounds up, so a partial last frame is still written, its missing samples left at zero by the
    // initialiser of `x`.
    u32 frames = static_cast<u32>((pcm.size() + kFrameSamples - 1) / kFrameSamples);
    std::vector<u8> out;
    out.reserve(frames * kFrameBytes);
    s32 s1 = 0, s2 = 0;
    for (u32 f = 0; f < frames; f++) {
        s16 x[kFrameSamples] = {};
        size_t first = static_cast<size_t>(f) * kFrameSamples;
        std::copy_n(pcm.begin() + static_cast<std::ptrdiff_t>(first),
                    std::min<size_t>(kFrameSamples, pcm.size() - first), x);
        FrameChoice best;
        for (u32 i = 0; i < book.size() && i < kMaxPredictors; i++)
            for (u32 shift = 0; shift < 16; shift++) {
                FrameChoice c = tryFrame(x, book[i], i, shift, s1, s2);
                if (c.error < best.error)
                    best = c;
            }
        out.push_back(best.header);
        for (u32 k = 0; k < kFrameSamples; k += 2)
            out.push_back(static_cast<u8>(best.residuals[k] << 4 | best.residuals[k + 1]));
        // The next frame must start from the history the decoder will have, that of the winning
        // candidate only.
        s1 = best.s1;
        s2 = best.s2;
    }
    return out;
}

// Bytes after the last whole frame are ignored. `address` is where the frames start and serves
// only to locate an error.
std::vector<s16> decode(std::span<const u8> frames, const Codebook &book, u32 address) {
    size_t count = frames.size() / kFrameBytes;
    std::vector<s16> out(count * kFrameSamples);
    s32 s1 = 0, s2 = 0;
    for (size_t f = 0; f < count; f++) {
        const u8 *frame = frames.data() + f * kFrameBytes;
        u32 index = frame[0] & 15u;
        u32 shift = frame[0] >> 4;
        // The header can name predictors up to 15, while the codebook may hold fewer.
        if (index >= book.size()) {
            char text[120];
            std::snprintf(text, sizeof text,
                          "ADPCM frame %zu uses predictor %u of a codebook of %zu predictors", f, index,
                          book.size());
            stop(text, address + static_cast<u32>(f * kFrameBytes));
        }
        const Predictor &p = book[index];
        for (u32 k = 0; k < kFrameSamples; k++) {
            // Even samples sit in the high half of a byte, odd ones in the low half, as encode()
            // packs them.
            u32 nibble = k % 2 == 0 ? frame[1 + k / 2] >> 4 : frame[1 + k / 2] & 15u;
            s32 q = static_cast<s32>(nibble ^ 8u) - 8; // sign-extend the 4-bit residual
            // Must stay the same arithmetic as in tryFrame(), clamping included, or the histories
            // of encoder and decoder drift apart. A nibble of 13 is -3, so with shift 4 it adds
            // -48.
            s32 s = clamp16(predict(p, s1, s2) + q * (1 << shift));
            out[f * kFrameSamples + k] = static_cast<s16>(s);
            s2 = s1;
            s1 = s;
        }
    }
    return out;
}

// High byte first: a 32-bit count, then c1 and c2 of each predictor. Thirteen predictors start
// with 00 00 00 0D and take 56 bytes.
std::vector<u8> codebookBytes(const Codebook &book) {
    std::vector<u8> out;
    auto put16 = [&](u16 v) {
        out.push_back(static_cast<u8>(v >> 8));
        out.push_back(static_cast<u8>(v));
    };
    put16(0);
    put16(static_cast<u16>(book.size()));
    for (const Predictor &p : book) {
        put16(static_cast<u16>(p.c1));
        put16(static_cast<u16>(p.c2));
    }
    return out;
}

// Reads the layout codebookBytes() writes. The count is checked before it sizes the codebook, so a
// wrong address cannot ask for a huge one.
Codebook readCodebook(u32 address) {
    u32 count = rd32(address);
    if (count == 0 || count > kMaxPredictors) {
        char text[96];
        std::snprintf(text, sizeof text, "ADPCM codebook at 0x%08X holds %u predictors (1 to %u allowed)",
                      address, count, kMaxPredictors);
        stop(text, address);
    }
    Codebook book(count);
    for (u32 i = 0; i < count; i++) {
        book[i].c1 = static_cast<s16>(rd16(address + 4 + 4 * i));
        book[i].c2 = static_cast<s16>(rd16(address + 6 + 4 * i));
    }
    return book;
}

} // namespace ovi::adpcm
