// The mixer's working state, shared by its driver (mixer.cpp), its wave decoding (mixer_wave.cpp)
// and its voice rendering (mixer_voice.cpp).
#pragma once

#include "ovi/audio.h"
#include "reverb.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace ovi::detail {

// A wave record decoded once into float samples (1.0 = 32768) ready for interpolation. Both
// buffers have one sample of silence before sample 0, so the interpolator may look one sample back.
struct DecodedWave {
    // The record's fields as they were when decoded: a record rewritten in place is decoded again.
    u32 sampleAddress = 0, length = 0, loopRecord = 0, codebook = 0;
    u8 kind = 0;

    u32 samples = 0;
    u32 rate = 0; // natural rate in Hz
    // The whole wave, then three samples of silence (the interpolator looks two samples ahead).
    std::vector<f32> linear;
    // Looping waves: samples up to the loop end, then the three samples from the loop start, so the
    // interpolator runs across the jump back without a test.
    std::vector<f32> looped;
    u32 loopStart = 0, loopEnd = 0, loopCount = 0;
};

// Where one synthesizer voice is in its wave.
struct VoiceMix {
    u32 starts = 0; // VoiceState::starts when this voice was last set up: a new start resets it
    std::shared_ptr<const DecodedWave> wave;
    u64 pos = 0;       // read position in wave samples, 32.32 fixed point
    u32 loopsLeft = 0; // jumps back still to make (kLoopForever: for ever)
    bool playing = false;
};

constexpr u32 kBlockFrames = 512;

// Per-output gains of a voice at its first frame and their change per frame (a linear volume ramp).
struct Gains {
    f32 l, r, f;
    f32 dl, dr, df;
};

// The resampler's wide loop for processors with AVX2 and FMA: frames from 0 in whole groups of eight,
// with the contract of the resampling loop in mixer_voice.cpp; advances pos and returns the number of
// frames done (0 where the processor or the build has no such loop).
u32 resampleWide(const f32 *s, u64 &pos, u64 step, u32 n, const Gains &g, bool sendFx, f32 *left, f32 *right,
                 f32 *fx);

struct MixerCore {
    explicit MixerCore(u32 rate) : reverb(rate) {}

    std::unordered_map<u32, std::shared_ptr<const DecodedWave>> waves; // by wave record address
    std::vector<VoiceMix> voices;                                      // by synthesizer voice slot
    Reverb reverb;
    f32 left[kBlockFrames], right[kBlockFrames], fx[kBlockFrames];
};

// The decoded form of the wave record at `record` (decoded on first use).
std::shared_ptr<const DecodedWave> decodedWave(MixerCore &core, u32 record);

// Adds n frames of every started voice to core.left/right/fx, starting at output frame `first`.
// Returns whether anything was sent to the effect bus.
bool mixVoices(ALSynth &synth, MixerCore &core, u64 first, u32 n);

} // namespace ovi::detail
