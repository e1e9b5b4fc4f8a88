// The effect bus's reverb: a stereo room of our own, a damped four-line feedback delay network fed
// through two input diffusers.
#pragma once

#include "ovi/types.h"

#include <vector>

namespace ovi::detail {

class Reverb {
public:
    // Delay lengths are set for the output rate, so the room sounds the same at every rate.
    explicit Reverb(u32 rate);

    // Adds the reverberated effect bus `in` to left and right, n frames. A silent input on an idle
    // reverb costs nothing.
    void process(const f32 *in, bool inputSilent, f32 *left, f32 *right, u32 n);
    // True once the tail has died away and every delay line has been cleared.
    bool idle() const { return idle_; }

private:
    struct Line {
        std::vector<f32> data;
        u32 at = 0;
        f32 low = 0; // damping low-pass state (feedback lines only)
    };
    template <bool kPeak> f32 run(const f32 *in, f32 *left, f32 *right, u32 n);
    void clear();

    Line lines_[4];
    Line diffusers_[2];
    u32 longest_ = 0;     // longest feedback line: the time a sound takes to come round once
    u64 quietFrames_ = 0; // frames since the input was last non-silent
    f32 quietPeak_ = 0;   // output peak since the input went silent (reset every `longest_` frames)
    u32 peakFrames_ = 0;
    bool idle_ = true;
};

} // namespace ovi::detail
