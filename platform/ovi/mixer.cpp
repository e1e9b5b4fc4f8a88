// The mixer's driver: settings, the sample-accurate calling of the players, the effect bus and the
// output formats.
#include "mixer_internal.h"
#include "ovi/memory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ovi {

using detail::kBlockFrames;
using detail::MixerCore;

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

namespace {

MixerCore &coreOf(ALSynth &synth) {
    if (!synth.mixer.core)
        synth.mixer.core = std::make_shared<MixerCore>(synth.mixer.rate);
    return *synth.mixer.core;
}

// First output frame at or after audio time us: the frame the player's changes apply from.
u64 frameAt(u64 us, u32 rate) {
    return (us * rate + 999999) / 1000000;
}

// Calls every player due at or before output frame `frame`; returns the frame of the next call (or
// no limit without players).
u64 callDuePlayers(ALSynth &synth, u64 frame) {
    u64 due = 0;
    while (synthNextDue(synth, due)) {
        u64 at = frameAt(due, synth.mixer.rate);
        if (at > frame)
            return at;
        synthCallNext(synth);
    }
    return ~u64{0};
}

// Renders n frames (n <= kBlockFrames, no player due inside) into core's left and right.
void renderBlock(ALSynth &synth, MixerCore &core, u32 n) {
    std::fill_n(core.left, n, 0.0f);
    std::fill_n(core.right, n, 0.0f);
    if (!synth.mixer.enabled)
        return;
    std::fill_n(core.fx, n, 0.0f);
    bool sent = detail::mixVoices(synth, core, synth.mixer.frames, n);
    core.reverb.process(core.fx, !sent, core.left, core.right, n);
}

// Renders `frames` frames in blocks that end where a player is due, handing each block to emit.
template <typename Emit> void render(ALSynth &synth, u32 frames, Emit emit) {
    MixerCore &core = coreOf(synth);
    u32 done = 0;
    while (done < frames) {
        u64 next = callDuePlayers(synth, synth.mixer.frames);
        u32 n = static_cast<u32>(std::min<u64>({frames - done, kBlockFrames, next - synth.mixer.frames}));
        renderBlock(synth, core, n);
        emit(core, done, n);
        done += n;
        synth.mixer.frames += n;
        // Calls made between renders (not from a player) take effect from the next frame.
        synth.nowUs = synth.mixer.frames * 1000000 / synth.mixer.rate;
    }
}

} // namespace

void synthRender(ALSynth &synth, f32 *out, u32 frames) {
    render(synth, frames, [out](const MixerCore &core, u32 at, u32 n) {
        f32 *o = out + 2 * static_cast<size_t>(at);
        for (u32 k = 0; k < n; k++) {
            o[2 * k] = core.left[k];
            o[2 * k + 1] = core.right[k];
        }
    });
}

void synthRender(ALSynth &synth, s16 *out, u32 frames) {
    auto toS16 = [](f32 v) {
        return static_cast<s16>(std::lrint(std::clamp(v * 32768.0f, -32768.0f, 32767.0f)));
    };
    render(synth, frames, [out, toS16](const MixerCore &core, u32 at, u32 n) {
        s16 *o = out + 2 * static_cast<size_t>(at);
        for (u32 k = 0; k < n; k++) {
            o[2 * k] = toS16(core.left[k]);
            o[2 * k + 1] = toS16(core.right[k]);
        }
    });
}

bool synthQuiet(const ALSynth &synth) {
    const MixerCore *core = synth.mixer.core.get();
    for (size_t slot = 0; slot < synth.voices.size(); slot++) {
        const VoiceState &vs = synth.voices[slot];
        if (!vs.started)
            continue;
        // A voice started since the last render has not been looked at yet: it may sound.
        if (!core || slot >= core->voices.size() || core->voices[slot].starts != vs.starts ||
            core->voices[slot].playing)
            return false;
    }
    return !core || core->reverb.idle();
}

} // namespace ovi
