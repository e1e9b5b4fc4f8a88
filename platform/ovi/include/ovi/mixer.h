// The synthesizer's software mixer: renders every started voice into stereo samples.
//
// Rendering N output frames drives the registered players in audio time: a player due at audio
// time T (microseconds) is called just before the first output frame whose time n * 1e6 / rate is T
// or later, so every call lands on the exact frame it asked for and the voice changes it makes take
// effect from that frame on. Each started voice then plays its wave record:
//   - at its pitch ratio times the wave's natural rate, resampled to the output rate with 4-point
//     cubic (Catmull-Rom) interpolation;
//   - with its volume (0 to 0x7FFF, linear gain volume / 32768) moving linearly, frame by frame,
//     from where it was to the new value over the ramp time given with alSynSetVol;
//   - placed by its pan (0 = left, 127 = right) with constant power: left = cos(a), right = sin(a),
//     a = pan / 127 * pi / 2;
//   - sending (volume-scaled, before the pan) mix / 255 of itself to the effect bus, which runs a
//     stereo reverb whose output is added to the dry mix. The dry signal is not reduced by the send.
// A voice that plays past the end of its wave (after its loops) falls silent until it is started
// again. Output is float, nominally -1 to 1, not clipped (the s16 form saturates).
//
// Wave record (big-endian, in console memory, 4-byte aligned, 24 bytes):
//   offset  0  u32  sample data address (absolute once the bank is initialised)
//   offset  4  u32  length of the sample data in bytes
//   offset  8  u8   kind: 0 = 4-bit ADPCM (kWaveAdpcm), 1 = 16-bit big-endian PCM (kWavePcm16)
//   offset  9  u8   patched flag (1 once the record's addresses have been made absolute)
//   offset 10  u16  0 (reserved)
//   offset 12  u32  loop record address, 0 = no loop
//   offset 16  u32  ADPCM codebook address (kind 0 only; 0 for kind 1)
//   offset 20  u32  natural sample rate in Hz, 0 = 32000 (the rate at which pitch ratio 1.0 plays)
// PCM data: length / 2 signed 16-bit big-endian samples.
// ADPCM data: frames of 9 bytes, each 16 samples (see ovi/adpcm.h); length / 9 * 16 samples.
//
// Loop record (big-endian, 4-byte aligned, 12 bytes):
//   offset  0  u32  loop start, in samples from the wave's first sample
//   offset  4  u32  loop end, in samples (exclusive: playing reaches end, then goes on at start)
//   offset  8  u32  count: how many times playing jumps back; 0xFFFFFFFF (kLoopForever) = for ever
// Playing runs from sample 0; each time it reaches the loop end while jumps are left it continues
// at the loop start; after the last jump it plays on to the end of the wave. A record needs
// start < end <= sample count.
//
// ADPCM codebook (big-endian, 4-byte aligned):
//   offset  0  u32  predictor count P (1 to 16)
//   offset  4  P entries of two s16 coefficients (c1, c2) in units of 1/2048
// A frame's predictor index selects one entry; see ovi/adpcm.h for the decoding rule.
//
// A record that breaks these layouts (unknown kind, a loop outside the wave, a predictor index
// beyond the codebook) stops with a message naming its address when its voice starts to render.
#pragma once

#include "ovi/types.h"

#include <memory>

struct ALSynth;

namespace ovi {

constexpr u32 kDefaultOutputRate = 32000;
constexpr u32 kDefaultWaveRate = 32000;

// Wave record fields and kinds.
constexpr u32 kWaveSamples = 0;
constexpr u32 kWaveLength = 4;
constexpr u32 kWaveKind = 8;
constexpr u32 kWavePatched = 9;
constexpr u32 kWaveLoop = 12;
constexpr u32 kWaveCodebook = 16;
constexpr u32 kWaveRate = 20;
constexpr u32 kWaveRecordSize = 24;
constexpr u8 kWaveAdpcm = 0;
constexpr u8 kWavePcm16 = 1;

// Loop record fields.
constexpr u32 kLoopStart = 0;
constexpr u32 kLoopEnd = 4;
constexpr u32 kLoopCount = 8;
constexpr u32 kLoopRecordSize = 12;
constexpr u32 kLoopForever = 0xFFFFFFFFu;

namespace detail {
struct MixerCore;
}

// The mixer's part of the synthesizer. Settings survive until the next synthReset (consoleReset).
struct MixerState {
    u32 rate = kDefaultOutputRate;           // output frames per second
    bool enabled = true;                     // off: players run at the same times, output is silence
    u64 frames = 0;                          // output frames rendered since the reset
    std::shared_ptr<detail::MixerCore> core; // voices' play positions, decoded waves, reverb
};

// Chooses the output rate (8000 to 192000 Hz); call before the first render after a reset.
void mixerSetRate(ALSynth &synth, u32 hz);
// Switches mixing on or off (off: the players are driven exactly as with mixing on, the output is
// zeros and no voice is resampled; for measuring the mixer's own cost).
void mixerSetEnabled(ALSynth &synth, bool on);

// Renders `frames` stereo output frames, interleaved left/right, calling the players on the way.
void synthRender(ALSynth &synth, f32 *out, u32 frames);
// The same, saturated to 16-bit samples (1.0 = 32767).
void synthRender(ALSynth &synth, s16 *out, u32 frames);

// True when rendering on would give exact silence: no voice sounds and the reverb tail has died.
bool synthQuiet(const ALSynth &synth);

} // namespace ovi
