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
            combs_[side][k].line.assign(scaled(kCombLengths[side][k], rate), 0.0f);
            longest_ = std::max<u32>(longest_, static_cast<u32>(combs_[side][k].line.size()));
        }
        for (int k = 0; k < 2; k++)
            passes_[side][k].line.assign(scaled(kPassLengths[side][k], rate), 0.0f);
    }
}

void Reverb::clear() {
    for (auto &side : combs_)
        for (Comb &c : side) {
            std::fill(c.line.begin(), c.line.end(), 0.0f);
            c.low = 0;
        }
    for (auto &side : passes_)
        for (AllPass &p : side)
            std::fill(p.line.begin(), p.line.end(), 0.0f);
    idle_ = true;
}

void Reverb::process(const f32 *in, bool inputSilent, f32 *left, f32 *right, u32 n) {
    if (inputSilent && idle_)
        return;
    idle_ = false;
    f32 peak = 0;
    f32 *outs[2] = {left, right};
    for (int side = 0; side < 2; side++) {
        f32 *out = outs[side];
        for (u32 k = 0; k < n; k++) {
            f32 x = in[k] * kInputGain;
            f32 sum = 0;
            for (Comb &c : combs_[side]) {
                f32 y = c.line[c.at];
                c.low = y * (1.0f - kDamping) + c.low * kDamping;
                c.line[c.at] = x + c.low * kFeedback;
                if (++c.at == c.line.size())
                    c.at = 0;
                sum += y;
            }
            for (AllPass &p : passes_[side]) {
                f32 b = p.line[p.at];
                f32 y = b - kPassGain * sum;
                p.line[p.at] = sum + kPassGain * y;
                if (++p.at == p.line.size())
                    p.at = 0;
                sum = y;
            }
            out[k] += sum;
            peak = std::max(peak, std::fabs(sum));
        }
    }
    // The tail is over when the input has stayed silent and the output has stayed below the floor
    // for a whole period of the longest comb: nothing louder can still be circulating.
    if (!inputSilent) {
        quietFrames_ = 0;
        quietPeak_ = 0;
        peakFrames_ = 0;
        return;
    }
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
