// Channel sound processing: envelope, pan sweep, wobble, vibrato, volume and pitch-bend tracks, and
// the final pitch, volume and pan sent to the synthesizer.
#include "player_internal.h"

#include <cmath>

extern "C" void __KivIntInitEnvelope(KivChannel *c) {
    if (c->note_ticks == 0x7FFF)
        c->release_clock = 0x7FFFFFFF;
    else if (c->cutoff_ticks != 0)
        c->release_clock = c->note_start_clock + static_cast<u32>(c->cutoff_ticks) * 256u;
    else
        c->release_clock = c->next_note_clock - static_cast<u32>(c->endit_ticks) * 256u;
    c->env_phase = KIV_ENV_ATTACK;
    c->env_level = c->env_start;
    c->env_countdown = c->env_speed;
}

namespace {
// Elapsed envelope units for a tick count: ticks / env_speed, as env_scale = 1024 / env_speed.
u32 envelopeUnits(const KivChannel *c, u32 ticks) {
    return (ticks * static_cast<u32>(c->env_scale)) >> 10;
}

u32 ticksSinceNoteStart(const KivChannel *c) {
    return (c->clock - c->note_start_clock) >> 8;
}
} // namespace

// The level is recomputed from the elapsed time at every step rather than accumulated, so it never
// drifts; a phase of length 0 is left at its first step and its (infinite) slope is never used.
extern "C" void __KivIntProcessEnvelope(KivChannel *c) {
    if (c->clock >= c->release_clock && c->env_phase < KIV_ENV_RELEASE) {
        c->env_phase = KIV_ENV_RELEASE;
        c->env_countdown = 1;
        c->release_level = c->env_level;
    }
    if (--c->env_countdown != 0)
        return;
    c->env_countdown = c->env_speed;
    switch (c->env_phase) {
    case KIV_ENV_ATTACK: {
        u32 u = envelopeUnits(c, ticksSinceNoteStart(c));
        if (u < c->env_attack) {
            c->env_level =
                static_cast<u8>(c->env_start + static_cast<s32>(c->attack_slope * static_cast<f32>(u)));
        } else {
            c->env_phase = KIV_ENV_DECAY;
            c->env_level = c->env_peak;
        }
        break;
    }
    case KIV_ENV_DECAY: {
        u32 u = envelopeUnits(c, ticksSinceNoteStart(c) - c->env_attack);
        if (u < c->env_decay) {
            c->env_level =
                static_cast<u8>(c->env_peak + static_cast<s32>(c->decay_slope * static_cast<f32>(u)));
        } else {
            c->env_phase = KIV_ENV_SUSTAIN;
            c->env_level = c->env_sustain;
        }
        break;
    }
    case KIV_ENV_RELEASE: {
        u32 u = envelopeUnits(c, (c->clock - c->release_clock) >> 8);
        if (u < c->env_release) {
            f32 lost = c->release_slope * static_cast<f32>(u) * static_cast<f32>(c->release_level);
            c->env_level = static_cast<u8>(c->release_level - static_cast<s32>(lost));
        } else {
            c->env_phase = KIV_ENV_ENDED;
            c->env_level = 0;
        }
        break;
    }
    default:
        break;
    }
}

extern "C" void __KivIntInitSweep(KivChannel *c) {
    c->sweep_acc = 0;
    c->sweep_down = c->pan & 0x40;
    c->sweep_clock = c->note_start_clock;
}

// One pass per elapsed tick; the accumulator keeps the fraction (in 64ths of a step) between ticks,
// and the pan bounces between 0 and 127.
extern "C" void __KivIntProcessSweep(KivChannel *c) {
    while (c->sweep_clock < c->clock) {
        c->sweep_clock += 256;
        u32 a = static_cast<u32>(c->sweep_acc) + c->sweep_speed;
        if (a < 64) {
            c->sweep_acc = static_cast<u8>(a);
            continue;
        }
        c->sweep_acc = static_cast<u8>(a & 63);
        u32 k = a >> 6;
        if (!c->sweep_down) {
            c->pan = static_cast<u8>(c->pan + k);
            if (c->pan >= 128) {
                c->pan = 127;
                c->sweep_down = 1;
            }
        } else {
            c->pan = static_cast<u8>(c->pan - k);
            if (c->pan >= 128 || c->pan == 0) {
                c->pan = 0;
                c->sweep_down = 0;
            }
        }
    }
}

extern "C" f32 __KivIntProcessWobble(KivChannel *c) {
    if (--c->wobble_count == 0) {
        if (c->wobble_now == 0) {
            c->wobble_now = c->wobble_amount;
            c->wobble_count = c->wobble_on;
        } else {
            c->wobble_now = 0;
            c->wobble_count = c->wobble_off;
        }
    }
    return static_cast<f32>(c->wobble_now);
}

extern "C" f32 __KivIntProcessVibrato(KivChannel *c) {
    s32 e = static_cast<s32>(c->note_age) - static_cast<s32>(c->vib_delay);
    if (e > 0) {
        f32 phase = (static_cast<f32>(e) / static_cast<f32>(c->vib_rate)) * 2.0f;
        f32 angle = static_cast<f32>(static_cast<f64>(phase) * 3.1415926);
        c->vib_now = sinf(angle) * c->vib_depth;
    }
    return c->vib_now;
}

namespace {

// Reads the track entry due when `wait` runs out: returns its value and sets how many ticks it holds.
u8 readTrackEntry(u32 &p, u16 &wait) {
    u8 v = ovi::rd8(p++);
    if (v < 0x80) {
        wait = 1;
        return v;
    }
    wait = static_cast<u16>(kivReadCount(p) + 2);
    return v & 0x7F;
}

} // namespace

extern "C" void __KivIntProcessContinuousVolume(KivChannel *c) {
    while (c->vol_track_clock < c->clock) {
        c->vol_track_clock += 256;
        if (--c->vol_track_wait != 0)
            continue;
        c->volume = readTrackEntry(c->vol_track_ptr, c->vol_track_wait);
    }
}

extern "C" void __KivIntProcessContinuousPitchBend(KivChannel *c) {
    while (c->bend_track_clock < c->clock) {
        c->bend_track_clock += 256;
        if (--c->bend_track_wait != 0)
            continue;
        u8 v = readTrackEntry(c->bend_track_ptr, c->bend_track_wait);
        c->bend_value = static_cast<f32>(static_cast<f64>(v) - 64.0);
        c->bend_offset = c->bend_value * c->bend_range;
    }
}

extern "C" {
void (*kiv_pitch_limit_hook)(s32 channel, f32 ratio) = nullptr;
}

extern "C" void __KivIntSetPitch(KivChannel *c, s32 i, f32 extra) {
    f32 p = c->note_pitch;
    if (c->porta_ticks != 0) {
        if (c->note_age <= c->porta_ticks)
            p = c->porta_from +
                (p - c->porta_from) / static_cast<f32>(c->porta_ticks) * static_cast<f32>(c->note_age);
        c->porta_now = p;
    }
    s32 t = c->skip_transpose ? 0 : c->transpose;
    c->skip_transpose = 0;
    p = p + ((extra + c->bend_offset) + static_cast<f32>(t));
    if (p == c->sent_pitch)
        return;
    c->sent_pitch = p;
    f32 ratio = __KivIntPowerOf2(static_cast<f32>(static_cast<f64>(p) * (1.0 / 12.0)));
    // The synthesizer plays at most twice a wave's natural rate; a note above that is silenced.
    if (ratio > 2.0f) {
        if (kiv_pitch_limit_hook)
            kiv_pitch_limit_hook(i, ratio);
        ratio = 2.0f;
        c->velocity = 0;
    }
    alSynSetPitch(&auGlobal, kivVoice(i), ratio);
}

namespace {

// The seven-term series of 2^x for x > 0. Powers are formed in single precision and summed in
// double precision in this exact order: the tuning of every song depends on these roundings.
f32 powerSeries(f32 x) {
    f32 x2 = x * x;
    f32 x4 = x2 * x2;
    f32 x3 = x2 * x;
    f32 x5 = x4 * x;
    f32 x6 = x4 * x2;
    f64 s = 0.693147180559945 * static_cast<f64>(x) + 1.0;
    s += 0.240226506959101 * static_cast<f64>(x2);
    s += 0.0555041086648216 * static_cast<f64>(x3);
    s += 0.00961812910762848 * static_cast<f64>(x4);
    s += 0.00133335581464284 * static_cast<f64>(x5);
    s += 0.000154035303933816 * static_cast<f64>(x6);
    return static_cast<f32>(s);
}

} // namespace

extern "C" f32 __KivIntPowerOf2(f32 x) {
    if (x == 0.0f)
        return 1.0f;
    if (x > 0.0f)
        return powerSeries(x);
    return static_cast<f32>(1.0 / static_cast<f64>(powerSeries(-x)));
}

extern "C" void __KivIntSetVolumeAndPan(KivChannel *c, s32 i) {
    u32 v = static_cast<u32>(c->volume) * c->env_level * c->velocity *
            static_cast<u32>(static_cast<s32>(c->user_volume));
    v >>= 13;
    if (v >= 0x8000)
        v = 0x7FFF;
    u32 master = c->effect_number != 0 ? kiv_master_volume_effects : kiv_master_volume_songs;
    v = (v * master) >> 15;
    if (c->fade_left != -1)
        v = (static_cast<u32>(c->fade_left) * v) / static_cast<u32>(c->fade_total);
    if (v != c->sent_volume) {
        c->sent_volume = static_cast<u16>(v);
        alSynSetVol(&auGlobal, kivVoice(i), static_cast<s16>(v), kiv_next_frame_time);
    }
    if (c->pan != c->sent_pan) {
        c->sent_pan = c->pan;
        alSynSetPan(&auGlobal, kivVoice(i), static_cast<u8>(((c->pan * c->user_pan) >> 7) & 0x7F));
    }
}
