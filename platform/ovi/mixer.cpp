// The mixer's driving of the players and its settings. (Voice rendering follows.)
#include "ovi/mixer.h"
#include "ovi/audio.h"
#include "ovi/memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ovi {

namespace detail {
struct MixerCore {};
} // namespace detail

void mixerSetRate(ALSynth &synth, u32 hz) {
    if (hz < 8000 || hz > 192000) {
        char text[80];
        std::snprintf(text, sizeof text, "mixer: output rate %u Hz is outside 8000..192000", hz);
        stop(text);
    }
    synth.mixer.rate = hz;
    synth.mixer.core.reset();
}

void mixerSetEnabled(ALSynth &synth, bool on) {
    synth.mixer.enabled = on;
}

void synthRender(ALSynth &synth, f32 *out, u32 frames) {
    std::memset(out, 0, sizeof(f32) * 2 * frames);
    (void)synth;
}

void synthRender(ALSynth &synth, s16 *out, u32 frames) {
    std::memset(out, 0, sizeof(s16) * 2 * frames);
    (void)synth;
}

bool synthQuiet(const ALSynth &synth) {
    (void)synth;
    return true;
}

} // namespace ovi
