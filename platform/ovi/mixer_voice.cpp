// Rendering of the started voices: resampling, volume ramps, pan and the effect send.
#include "mixer_internal.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Four floats processed together (SSE on x86, plain code elsewhere); 16 bytes, no alignment
// assumed: every load and store goes through memcpy.
using f32x4 = f32 __attribute__((vector_size(16)));
using s32x4 = s32 __attribute__((vector_size(16)));

inline f32x4 load4(const f32 *p) {
    f32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(f32 *p, f32x4 v) {
    std::memcpy(p, &v, sizeof v);
}

// 4-point Catmull-Rom interpolation at fraction t between x0 and x1, in a factored form that takes
// fifteen operations: c is the slope at x0, and a, b the cubic and (negated) square coefficients.
template <typename T> inline T catmullRom(T xm1, T x0, T x1, T x2, T t) {
    T c = (x1 - xm1) * 0.5f;
    T v = x0 - x1;
    T w = c + v;
    T a = w + v + (x2 - x0) * 0.5f;
    T bNeg = w + a;
    return ((a * t - bNeg) * t + c) * t + x0;
}

// The top 24 bits of a 32.32 position's fraction, as a float in [0, 1); through a signed int,
// which converts faster than an unsigned one.
inline s32 fraction24(u64 p) {
    return static_cast<s32>(static_cast<u32>(p) >> 8);
}

// The resampling loop (after the wide loop, where the processor has one): n output frames interpolated from s
// (s[-1] and s[i + 2] must be readable for every read position i reached), mixed into the outputs with
// linearly moving gains. Invariant: p is the read position of output frame k in 32.32 fixed point, and the
// gains are those of frame k. Frames go four at a time: the four frames' taps are loaded as rows and turned
// into columns, so the interpolation and the mixing run on all four at once.
template <bool kFx>
void resample(const f32 *s, u64 &pos, u64 step, u32 n, Gains &g, f32 *__restrict left, f32 *__restrict right,
              f32 *__restrict fx) {
    u32 k = resampleWide(s, pos, step, n, g, kFx, left, right, fx);
    u64 p = pos;
    const f32 dl = g.dl, dr = g.dr, df = g.df;
    if (n - k >= 4) {
        const f32 at = static_cast<f32>(k);
        const f32x4 ramp = {at, at + 1, at + 2, at + 3};
        f32x4 gl = g.l + dl * ramp, gr = g.r + dr * ramp, gf = g.f + df * ramp;
        const f32 dl4 = 4 * dl, dr4 = 4 * dr, df4 = 4 * df;
#if defined(__SSE2__)
        // The fractions of the four frames move together: only the low 32 bits of each position
        // matter, and they wrap modulo 2^32 exactly as the positions' fractions do.
        const u32 lo = static_cast<u32>(p), st = static_cast<u32>(step);
        __m128i frac = _mm_setr_epi32(static_cast<s32>(lo), static_cast<s32>(lo + st),
                                      static_cast<s32>(lo + 2 * st), static_cast<s32>(lo + 3 * st));
        const __m128i frac4 = _mm_set1_epi32(static_cast<s32>(4 * st));
#endif
        for (; k + 4 <= n; k += 4) {
            u64 p1 = p + step, p2 = p1 + step, p3 = p2 + step;
            f32x4 a = load4(s + (p >> 32) - 1), b = load4(s + (p1 >> 32) - 1);
            f32x4 c = load4(s + (p2 >> 32) - 1), d = load4(s + (p3 >> 32) - 1);
            // Rows a..d hold (x[-1], x0, x1, x2) of frames k..k+3; columns are the taps.
#if defined(__SSE2__)
            f32x4 t = _mm_cvtepi32_ps(_mm_srli_epi32(frac, 8)) * 0x1p-24f;
            frac = _mm_add_epi32(frac, frac4);
            __m128 ab = _mm_unpacklo_ps(a, b), cd = _mm_unpacklo_ps(c, d);
            __m128 abHi = _mm_unpackhi_ps(a, b), cdHi = _mm_unpackhi_ps(c, d);
            f32x4 xm1 = _mm_movelh_ps(ab, cd), x0 = _mm_movehl_ps(cd, ab);
            f32x4 x1 = _mm_movelh_ps(abHi, cdHi), x2 = _mm_movehl_ps(cdHi, abHi);
#else
            s32x4 frac = {fraction24(p), fraction24(p1), fraction24(p2), fraction24(p3)};
            f32x4 t = __builtin_convertvector(frac, f32x4) * 0x1p-24f;
            f32x4 xm1 = {a[0], b[0], c[0], d[0]}, x0 = {a[1], b[1], c[1], d[1]};
            f32x4 x1 = {a[2], b[2], c[2], d[2]}, x2 = {a[3], b[3], c[3], d[3]};
#endif
            p = p3 + step;
            f32x4 y = catmullRom(xm1, x0, x1, x2, t);
            store4(left + k, load4(left + k) + y * gl);
            store4(right + k, load4(right + k) + y * gr);
            if constexpr (kFx)
                store4(fx + k, load4(fx + k) + y * gf);
            gl += dl4;
            gr += dr4;
            gf += df4;
        }
    }
    f32 gl = g.l + dl * k, gr = g.r + dr * k, gf = g.f + df * k;
    for (; k < n; k++) {
        const f32 *x = s + (p >> 32);
        f32 y = catmullRom(x[-1], x[0], x[1], x[2], fraction24(p) * 0x1p-24f);
        left[k] += y * gl;
        right[k] += y * gr;
        if constexpr (kFx)
            fx[k] += y * gf;
        gl += dl;
        gr += dr;
        gf += df;
        p += step;
    }
    pos = p;
    g.l = g.l + dl * n;
    g.r = g.r + dr * n;
    g.f = g.f + df * n;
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
        const std::vector<f32> &buffer = looping ? w.looped : w.linear;
        const f32 *s = buffer.data() + 1;
        // The resampler's contract: every read position i of these c frames lies before the limit,
        // and the buffer holds s[-1] to s[i + 2] for all of them (one sample before, three after).
        assert(c > 0 && vm.pos + static_cast<u64>(c - 1) * step < limit);
        assert((limit >> 32) + 4 <= buffer.size());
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

        // A ratio outside (0, 2^16] (the library sends at most 2.0) is held to the nearest playable one.
        double ratio = static_cast<double>(vs.pitch) * vm.wave->rate / rate;
        ratio = ratio > 0 ? std::min(ratio, 0x1p16) : 0.0;
        u64 step = std::max<u64>(1, static_cast<u64>(ratio * 0x1p32 + 0.5));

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
