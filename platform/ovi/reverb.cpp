// The effect bus's reverb. Each side runs four parallel feedback combs (different prime lengths so
// that their echoes do not pile up on common multiples) followed by two all-passes that smear the
// echoes into a dense tail; left and right use slightly different lengths for width.
#include "reverb.h"

#include <algorithm>
#include <cmath>

namespace ovi::detail {

namespace {
// Line lengths in frames at 32000 Hz.
constexpr u32 kCombLengths[2][4] = {{1031, 1123, 1237, 1327}, {1063, 1151, 1259, 1361}};
constexpr u32 kPassLengths[2][2] = {{347, 113}, {359, 127}};
constexpr f32 kFeedback = 0.83f;
constexpr f32 kDamping = 0.3f; // share of the previous low-pass state kept per frame
constexpr f32 kPassGain = 0.5f;
constexpr f32 kInputGain = 0.06f; // four combs of gain about 1 / (1 - 0.83) each
// Below this output peak (a third of a 16-bit step) over a whole comb period the tail is over.
constexpr f32 kTailFloor = 1e-5f;

u32 scaled(u32 frames, u32 rate) {
    return std::max<u32>(1, static_cast<u32>(static_cast<u64>(frames) * rate / 32000));
}
} // namespace

Reverb::Reverb(u32 rate) {
    for (int side = 0; side < 2; side++) {
        for (int k = 0; k < 4; k++) {
            sides_[side].combs[k].line.assign(scaled(kCombLengths[side][k], rate), 0.0f);
            longest_ = std::max<u32>(longest_, static_cast<u32>(sides_[side].combs[k].line.size()));
        }
        for (int k = 0; k < 2; k++)
            sides_[side].passes[k].line.assign(scaled(kPassLengths[side][k], rate), 0.0f);
    }
}

void Reverb::clear() {
    for (Side &side : sides_) {
        for (Comb &c : side.combs) {
            std::fill(c.line.begin(), c.line.end(), 0.0f);
            c.low = 0;
        }
        for (AllPass &p : side.passes)
            std::fill(p.line.begin(), p.line.end(), 0.0f);
    }
    idle_ = true;
}

// One side of the room over n frames, added to out; returns the side's output peak when asked to
// (only needed while the tail is watched). The frames go in runs that end where a delay line wraps,
// so the inner loop carries no wrap tests and keeps every line's state in registers.
namespace {

template <bool kPeak> f32 runSide(Reverb::Side &side, const f32 *in, f32 *out, u32 n) {
    f32 peak = 0;
    for (u32 k = 0; k < n;) {
        u32 m = n - k;
        for (Reverb::Comb &c : side.combs)
            m = std::min<u32>(m, static_cast<u32>(c.line.size()) - c.at);
        for (Reverb::AllPass &a : side.passes)
            m = std::min<u32>(m, static_cast<u32>(a.line.size()) - a.at);
        f32 *c0 = side.combs[0].line.data() + side.combs[0].at,
            *c1 = side.combs[1].line.data() + side.combs[1].at;
        f32 *c2 = side.combs[2].line.data() + side.combs[2].at,
            *c3 = side.combs[3].line.data() + side.combs[3].at;
        f32 *a0 = side.passes[0].line.data() + side.passes[0].at;
        f32 *a1 = side.passes[1].line.data() + side.passes[1].at;
        f32 l0 = side.combs[0].low, l1 = side.combs[1].low, l2 = side.combs[2].low, l3 = side.combs[3].low;
        for (u32 j = 0; j < m; j++) {
            f32 x = in[k + j] * kInputGain;
            f32 y0 = c0[j], y1 = c1[j], y2 = c2[j], y3 = c3[j];
            l0 = y0 * (1.0f - kDamping) + l0 * kDamping;
            l1 = y1 * (1.0f - kDamping) + l1 * kDamping;
            l2 = y2 * (1.0f - kDamping) + l2 * kDamping;
            l3 = y3 * (1.0f - kDamping) + l3 * kDamping;
            c0[j] = x + l0 * kFeedback;
            c1[j] = x + l1 * kFeedback;
            c2[j] = x + l2 * kFeedback;
            c3[j] = x + l3 * kFeedback;
            f32 sum = (y0 + y1) + (y2 + y3);
            f32 b = a0[j];
            f32 y = b - kPassGain * sum;
            a0[j] = sum + kPassGain * y;
            b = a1[j];
            f32 z = b - kPassGain * y;
            a1[j] = y + kPassGain * z;
            out[k + j] += z;
            if constexpr (kPeak)
                peak = std::max(peak, std::fabs(z));
        }
        side.combs[0].low = l0;
        side.combs[1].low = l1;
        side.combs[2].low = l2;
        side.combs[3].low = l3;
        for (Reverb::Comb &c : side.combs)
            if ((c.at += m) == c.line.size())
                c.at = 0;
        for (Reverb::AllPass &a : side.passes)
            if ((a.at += m) == a.line.size())
                a.at = 0;
        k += m;
    }
    return peak;
}

} // namespace

void Reverb::process(const f32 *in, bool inputSilent, f32 *left, f32 *right, u32 n) {
    if (inputSilent && idle_)
        return;
    idle_ = false;
    if (!inputSilent) {
        runSide<false>(sides_[0], in, left, n);
        runSide<false>(sides_[1], in, right, n);
        quietFrames_ = 0;
        quietPeak_ = 0;
        peakFrames_ = 0;
        return;
    }
    f32 peak = std::max(runSide<true>(sides_[0], in, left, n), runSide<true>(sides_[1], in, right, n));
    // The tail is over when the input has stayed silent and the output has stayed below the floor
    // for a whole period of the longest comb: nothing louder can still be circulating.
    quietFrames_ += n;
    quietPeak_ = std::max(quietPeak_, peak);
    peakFrames_ += n;
    if (peakFrames_ < longest_)
        return;
    if (quietPeak_ < kTailFloor && quietFrames_ >= 2u * longest_) {
        clear();
        return;
    }
    quietPeak_ = 0;
    peakFrames_ = 0;
}

} // namespace ovi::detail
