// Rendering of the started voices: resampling, volume ramps, pan and the effect send.
#include "mixer_internal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovi::detail {

namespace {

constexpr f32 kVolumeScale = 1.0f / 32768.0f;

// Constant-power pan: left² + right² = 1 at every position.
struct PanTable {
    f32 left[128], right[128];
    PanTable() {
        for (int p = 0; p < 128; p++) {
            double a = p / 127.0 * std::numbers::pi / 2;
            left[p] = static_cast<f32>(std::cos(a));
            right[p] = static_cast<f32>(std::sin(a));
        }
    }
};
const PanTable kPan;

// Per-output gains of a voice and their change per frame (a linear volume ramp).
struct Gains {
    f32 l, r, f;
    f32 dl, dr, df;
};

// The resampling loop: n output frames of 4-point Catmull-Rom interpolation from s (s[-1] and
// s[i + 2] must be readable for every i reached), mixed into the outputs. Invariant: p is the
// read position of output frame k in 32.32 fixed point.
template <bool kFx>
void resample(const f32 *s, u64 &pos, u64 step, u32 n, Gains &g, f32 *left, f32 *right, f32 *fx) {
    u64 p = pos;
    f32 gl = g.l, gr = g.r, gf = g.f;
    for (u32 k = 0; k < n; k++) {
        const f32 *x = s + (p >> 32);
        // The top 24 bits of the fraction convert exactly through a signed int, which is cheaper.
        f32 t = static_cast<f32>(static_cast<s32>(static_cast<u32>(p) >> 8)) * 0x1p-24f;
        f32 xm1 = x[-1], x0 = x[0], x1 = x[1], x2 = x[2];
        f32 c1 = 0.5f * (x1 - xm1);
        f32 c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
        f32 c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
        f32 y = ((c3 * t + c2) * t + c1) * t + x0;
        left[k] += y * gl;
        right[k] += y * gr;
        if constexpr (kFx)
            fx[k] += y * gf;
        gl += g.dl;
        gr += g.dr;
        gf += g.df;
        p += step;
    }
    pos = p;
    g.l = gl;
    g.r = gr;
    g.f = gf;
}

// Plays m frames of a voice with the given gains, following its loop and ending it at the end of
// its wave. Returns whether anything audible went to the effect bus.
bool playPiece(VoiceMix &vm, u64 step, u32 m, Gains g, f32 *left, f32 *right, f32 *fx) {
    const DecodedWave &w = *vm.wave;
    bool silent = g.l == 0 && g.r == 0 && g.dl == 0 && g.dr == 0;
    bool sends = g.f != 0 || g.df != 0;
    while (m > 0 && vm.playing) {
        bool looping = vm.loopsLeft != 0;
        u64 limit = static_cast<u64>(looping ? w.loopEnd : w.samples) << 32;
        if (vm.pos >= limit) {
            if (!looping) {
                vm.playing = false;
                break;
            }
            vm.pos -= static_cast<u64>(w.loopEnd - w.loopStart) << 32;
            if (vm.loopsLeft != kLoopForever)
                vm.loopsLeft--;
            continue;
        }
        // Frames until the read position reaches the limit; within them no test is needed.
        u32 c = static_cast<u32>(std::min<u64>(m, (limit - vm.pos + step - 1) / step));
        const f32 *s = (looping ? w.looped.data() : w.linear.data()) + 1;
        if (silent && !sends)
            vm.pos += c * step;
        else if (sends)
            resample<true>(s, vm.pos, step, c, g, left, right, fx);
        else
            resample<false>(s, vm.pos, step, c, g, left, right, fx);
        left += c;
        right += c;
        fx += c;
        m -= c;
    }
    return sends;
}

Gains gainsFor(const VoiceState &vs, f32 volume, f32 perFrame) {
    f32 pl = kPan.left[vs.pan & 127], pr = kPan.right[vs.pan & 127];
    f32 pf = vs.fxMix / 255.0f;
    return {volume * pl, volume * pr, volume * pf, perFrame * pl, perFrame * pr, perFrame * pf};
}

} // namespace

bool mixVoices(ALSynth &synth, MixerCore &core, u64 first, u32 n) {
    u32 rate = synth.mixer.rate;
    core.voices.resize(synth.voices.size());
    bool sent = false;
    for (size_t slot = 0; slot < synth.voices.size(); slot++) {
        const VoiceState &vs = synth.voices[slot];
        VoiceMix &vm = core.voices[slot];
        if (!vs.started) {
            vm.playing = false;
            vm.starts = vs.starts;
            continue;
        }
        if (vm.starts != vs.starts) {
            vm.wave = decodedWave(core, vs.wave);
            vm.starts = vs.starts;
            vm.pos = 0;
            vm.loopsLeft = vm.wave->loopCount;
            vm.playing = true;
        }
        if (!vm.playing)
            continue;

        double ratio = static_cast<double>(vs.pitch) * vm.wave->rate / rate;
        u64 step = std::max<u64>(1, static_cast<u64>(std::llround(ratio * 0x1p32)));

        // The volume moves linearly from volumeFrom at rampStartUs to volume at the ramp's end: frames
        // before `rampFrames` lie on the ramp, the rest at the final volume.
        u32 rampFrames = 0;
        f32 start = 0, perFrame = 0;
        if (vs.rampUs > 0) {
            u64 endUs = vs.rampStartUs + static_cast<u64>(vs.rampUs);
            u64 endFrame = (endUs * rate + 999999) / 1000000;
            rampFrames = static_cast<u32>(std::clamp<s64>(static_cast<s64>(endFrame - first), 0, n));
            double slope = (vs.volume - vs.volumeFrom) / static_cast<double>(vs.rampUs); // per microsecond
            double t = static_cast<double>(first) * 1e6 / rate - static_cast<double>(vs.rampStartUs);
            start = static_cast<f32>((vs.volumeFrom + slope * std::max(t, 0.0)) * kVolumeScale);
            perFrame = static_cast<f32>(slope * 1e6 / rate * kVolumeScale);
        }
        if (rampFrames > 0)
            sent |= playPiece(vm, step, rampFrames, gainsFor(vs, start, perFrame), core.left, core.right,
                              core.fx);
        if (rampFrames < n)
            sent |= playPiece(vm, step, n - rampFrames, gainsFor(vs, vs.volume * kVolumeScale, 0),
                              core.left + rampFrames, core.right + rampFrames, core.fx + rampFrames);
    }
    return sent;
}

} // namespace ovi::detail
