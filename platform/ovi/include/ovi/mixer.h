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
// The wave, loop and codebook records it plays are laid out in ovi/wave_record.h.
//
// A record that breaks these layouts (unknown kind, a loop outside the wave, a predictor index
// beyond the codebook) stops with a message naming its address when its voice starts to render.
#pragma once

#include "ovi/types.h"
#include "ovi/wave_record.h"

#include <memory>

struct ALSynth;

namespace ovi {

constexpr u32 kDefaultOutputRate = 32000;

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
