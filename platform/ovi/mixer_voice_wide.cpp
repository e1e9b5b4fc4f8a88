// The resampler's wide loop: eight output frames per step with AVX2 and fused multiply-adds, chosen
// at run time on x86-64 processors that have them (the rest of the build targets plain x86-64).
#include "mixer_internal.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace ovi::detail {

namespace {

bool haveWide() {
    static const bool yes = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return yes;
}

// Two frames' tap rows in the low and high halves of one register.
__attribute__((target("avx2,fma"))) inline __m256 rows(const f32 *low, const f32 *high) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(low)), _mm_loadu_ps(high), 1);
}

// Invariant: p is the read position of output frame k (32.32 fixed point), lane j of frac holds the
// low 32 bits of the position of frame k + j, and the gain vectors hold the gains of frames k..k+7.
// Each frame's four taps are loaded as one row; rows k..k+3 go to the low halves and k+4..k+7 to the
// high halves of four registers, and an in-lane transpose turns them into tap columns.
template <bool kFx>
__attribute__((target("avx2,fma"))) u32 wide(const f32 *s, u64 &pos, u64 step, u32 n, const Gains &g,
                                             f32 *left, f32 *right, f32 *fx) {
    const __m256 ramp = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    __m256 gl = _mm256_fmadd_ps(_mm256_set1_ps(g.dl), ramp, _mm256_set1_ps(g.l));
    __m256 gr = _mm256_fmadd_ps(_mm256_set1_ps(g.dr), ramp, _mm256_set1_ps(g.r));
    __m256 gf = _mm256_fmadd_ps(_mm256_set1_ps(g.df), ramp, _mm256_set1_ps(g.f));
    const __m256 dl8 = _mm256_set1_ps(8 * g.dl), dr8 = _mm256_set1_ps(8 * g.dr),
                 df8 = _mm256_set1_ps(8 * g.df);
    const __m256 half = _mm256_set1_ps(0.5f), scale = _mm256_set1_ps(0x1p-24f);

    u64 p = pos;
    const u32 st = static_cast<u32>(step);
    __m256i frac = _mm256_add_epi32(_mm256_set1_epi32(static_cast<s32>(static_cast<u32>(p))),
                                    _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<s32>(st)),
                                                       _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m256i frac8 = _mm256_set1_epi32(static_cast<s32>(8 * st));

    u32 k = 0;
    for (; k + 8 <= n; k += 8) {
        const f32 *row[8];
        for (const f32 *&r : row) {
            r = s + (p >> 32) - 1;
            p += step;
        }
        __m256 a = rows(row[0], row[4]), b = rows(row[1], row[5]), c = rows(row[2], row[6]),
               d = rows(row[3], row[7]);
        __m256 ab = _mm256_unpacklo_ps(a, b), cd = _mm256_unpacklo_ps(c, d);
        __m256 abHi = _mm256_unpackhi_ps(a, b), cdHi = _mm256_unpackhi_ps(c, d);
        __m256 xm1 = _mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(1, 0, 1, 0));
        __m256 x0 = _mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 2, 3, 2));
        __m256 x1 = _mm256_shuffle_ps(abHi, cdHi, _MM_SHUFFLE(1, 0, 1, 0));
        __m256 x2 = _mm256_shuffle_ps(abHi, cdHi, _MM_SHUFFLE(3, 2, 3, 2));
        __m256 t = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(frac, 8)), scale);
        frac = _mm256_add_epi32(frac, frac8);

        // The factored Catmull-Rom of mixer_voice.cpp.
        __m256 slope = _mm256_mul_ps(_mm256_sub_ps(x1, xm1), half);
        __m256 v = _mm256_sub_ps(x0, x1);
        __m256 w = _mm256_add_ps(slope, v);
        __m256 cubic = _mm256_fmadd_ps(_mm256_sub_ps(x2, x0), half, _mm256_add_ps(w, v));
        __m256 squareNeg = _mm256_add_ps(w, cubic);
        __m256 y = _mm256_fmadd_ps(_mm256_fmsub_ps(cubic, t, squareNeg), t, slope);
        y = _mm256_fmadd_ps(y, t, x0);

        _mm256_storeu_ps(left + k, _mm256_fmadd_ps(y, gl, _mm256_loadu_ps(left + k)));
        _mm256_storeu_ps(right + k, _mm256_fmadd_ps(y, gr, _mm256_loadu_ps(right + k)));
        if constexpr (kFx)
            _mm256_storeu_ps(fx + k, _mm256_fmadd_ps(y, gf, _mm256_loadu_ps(fx + k)));
        gl = _mm256_add_ps(gl, dl8);
        gr = _mm256_add_ps(gr, dr8);
        gf = _mm256_add_ps(gf, df8);
    }
    pos = p;
    return k;
}

} // namespace

u32 resampleWide(const f32 *s, u64 &pos, u64 step, u32 n, const Gains &g, bool sendFx, f32 *left, f32 *right,
                 f32 *fx) {
    if (n < 8 || !haveWide())
        return 0;
    return sendFx ? wide<true>(s, pos, step, n, g, left, right, fx)
                  : wide<false>(s, pos, step, n, g, left, right, fx);
}

} // namespace ovi::detail

#else

namespace ovi::detail {

u32 resampleWide(const f32 *, u64 &, u64, u32, const Gains &, bool, f32 *, f32 *, f32 *) {
    return 0;
}

} // namespace ovi::detail

#endif
