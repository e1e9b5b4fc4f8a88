// The effect bus's reverb. The mono effect bus is smeared by two all-pass diffusers, then feeds four
// delay lines of prime lengths (their echoes never pile up on common multiples). Each line's output
// is damped by a one-pole low-pass (high frequencies die first, as in a room) and all four are mixed
// back into every line through a scaled orthogonal (Hadamard) matrix, so the echo density grows
// quickly while the loop gain stays exactly kFeedback. Left hears lines 0 and 2, right 1 and 3.
#include "reverb.h"

#include <algorithm>
#include <cmath>

namespace ovi::detail {

namespace {
// Line lengths in frames at 32000 Hz.
constexpr u32 kLineLengths[4] = {1153, 1327, 1511, 1741};
constexpr u32 kDiffuserLengths[2] = {347, 113};
constexpr f32 kFeedback = 0.8f; // loop gain per round: about 1.7 s to fall by 60 dB
constexpr f32 kDamping = 0.3f;  // share of the previous low-pass state kept per frame
constexpr f32 kDiffusion = 0.5f;
constexpr f32 kInputGain = 0.12f;
// Below this output peak (a third of a 16-bit step) over a whole round the tail is over.
constexpr f32 kTailFloor = 1e-5f;

u32 scaled(u32 frames, u32 rate) {
    return std::max<u32>(1, static_cast<u32>(static_cast<u64>(frames) * rate / 32000));
}

// One all-pass step: passes every frequency at unit gain but spreads a click over time.
inline f32 allPass(f32 *line, f32 x) {
    f32 delayed = *line;
    f32 y = delayed - kDiffusion * x;
    *line = x + kDiffusion * y;
    return y;
}
} // namespace

Reverb::Reverb(u32 rate) {
    for (int k = 0; k < 4; k++) {
        lines_[k].data.assign(scaled(kLineLengths[k], rate), 0.0f);
        longest_ = std::max<u32>(longest_, static_cast<u32>(lines_[k].data.size()));
    }
    for (int k = 0; k < 2; k++)
        diffusers_[k].data.assign(scaled(kDiffuserLengths[k], rate), 0.0f);
}

void Reverb::clear() {
    for (Line *group : {lines_, diffusers_})
        for (int k = 0; k < (group == lines_ ? 4 : 2); k++) {
            std::fill(group[k].data.begin(), group[k].data.end(), 0.0f);
            group[k].low = 0;
        }
    idle_ = true;
}

// n frames through the network, added to left and right; returns the output peak when asked to
// (only needed while the tail is watched). The frames go in runs that end where a delay line wraps,
// so the inner loop carries no wrap tests and keeps the state in registers.
template <bool kPeak> f32 Reverb::run(const f32 *in, f32 *left, f32 *right, u32 n) {
    f32 peak = 0;
    for (u32 k = 0; k < n;) {
        u32 m = n - k;
        for (Line *group : {lines_, diffusers_})
            for (int i = 0; i < (group == lines_ ? 4 : 2); i++)
                m = std::min<u32>(m, static_cast<u32>(group[i].data.size()) - group[i].at);
        f32 *d0 = lines_[0].data.data() + lines_[0].at, *d1 = lines_[1].data.data() + lines_[1].at;
        f32 *d2 = lines_[2].data.data() + lines_[2].at, *d3 = lines_[3].data.data() + lines_[3].at;
        f32 *a0 = diffusers_[0].data.data() + diffusers_[0].at;
        f32 *a1 = diffusers_[1].data.data() + diffusers_[1].at;
        f32 l0 = lines_[0].low, l1 = lines_[1].low, l2 = lines_[2].low, l3 = lines_[3].low;
        for (u32 j = 0; j < m; j++) {
            f32 x = allPass(a1 + j, allPass(a0 + j, in[k + j] * kInputGain));
            f32 y0 = d0[j], y1 = d1[j], y2 = d2[j], y3 = d3[j];
            l0 = y0 * (1.0f - kDamping) + l0 * kDamping;
            l1 = y1 * (1.0f - kDamping) + l1 * kDamping;
            l2 = y2 * (1.0f - kDamping) + l2 * kDamping;
            l3 = y3 * (1.0f - kDamping) + l3 * kDamping;
            // Hadamard mix, scaled by 1/2 so that it is orthogonal, times the loop gain.
            f32 s01 = l0 + l1, d01 = l0 - l1, s23 = l2 + l3, d23 = l2 - l3;
            constexpr f32 g = 0.5f * kFeedback;
            d0[j] = x + g * (s01 + s23);
            d1[j] = -x + g * (d01 + d23);
            d2[j] = x + g * (s01 - s23);
            d3[j] = -x + g * (d01 - d23);
            f32 outL = y0 + y2, outR = y1 + y3;
            left[k + j] += outL;
            right[k + j] += outR;
            if constexpr (kPeak)
                peak = std::max(peak, std::max(std::fabs(outL), std::fabs(outR)));
        }
        lines_[0].low = l0;
        lines_[1].low = l1;
        lines_[2].low = l2;
        lines_[3].low = l3;
        for (Line *group : {lines_, diffusers_})
            for (int i = 0; i < (group == lines_ ? 4 : 2); i++)
                if ((group[i].at += m) == group[i].data.size())
                    group[i].at = 0;
        k += m;
    }
    return peak;
}

void Reverb::process(const f32 *in, bool inputSilent, f32 *left, f32 *right, u32 n) {
    if (inputSilent && idle_)
        return;
    idle_ = false;
    if (!inputSilent) {
        run<false>(in, left, right, n);
        quietFrames_ = 0;
        quietPeak_ = 0;
        peakFrames_ = 0;
        return;
    }
    f32 peak = run<true>(in, left, right, n);
    // The tail is over when the input has stayed silent and the output has stayed below the floor
    // for a whole round of the longest line: nothing louder can still be circulating.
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
