// Sequence commands: one handler per command byte 0x80 to 0xA9, dispatched through jumptable.
//
// Every handler takes the channel and the address after its command byte, reads its operands from
// there, and returns the address at which interpretation goes on (0 ends the sequence).
#include "player_internal.h"

#include <cassert>
#include <climits>
#include <cstdio>

using ovi::rd16;
using ovi::rd32;
using ovi::rd8;

namespace {

s8 rdS8(u32 p) {
    return static_cast<s8>(rd8(p));
}

// Stack levels of Ffor/Fnext; a fifth open loop has no level to live in.
constexpr u8 kLoopLevels = 4;

[[noreturn]] void loopTooDeep(u32 address) {
    char text[96];
    std::snprintf(text, sizeof text, "fifth nested loop at address 0x%08X (at most 4)", address - 1);
    ovi::stop(text, address - 1);
}

// Vibrato depth is given in fiftieths of a semitone.
u32 setVibrato(KivChannel *c, u32 p, f64 sign) {
    c->vib_delay = rd8(p);
    c->vib_rate = rd8(p + 1);
    c->vib_depth = static_cast<f32>(sign * rd8(p + 2) / 50.0);
    return p + 3;
}

// A random value around a base, kept to 8 bits as the field it lands in.
u8 randomAround(u32 p) {
    s32 range = rd8(p);
    s32 base = rd8(p + 1);
    return static_cast<u8>(__KivIntRandom(range) + base);
}

} // namespace

extern "C" {

u32 Fstop(KivChannel *c, u32 p) {
    (void)p;
    c->vol_track_ptr = 0;
    c->bend_track_ptr = 0;
    c->song = 0;
    c->effect_number = 0;
    c->handle = 0;
    return 0;
}

u32 Fwave(KivChannel *c, u32 p) {
    c->wave_number = kivReadCount(p);
    return p;
}

u32 Fport(KivChannel *c, u32 p) {
    c->porta_ticks = rd8(p);
    // The next note glides from the pitch of the note sounding now.
    if (c->porta_ticks != 0)
        c->porta_now = c->note_pitch;
    return p + 1;
}

u32 Fportoff(KivChannel *c, u32 p) {
    c->porta_ticks = 0;
    return p;
}

u32 Fdefa(KivChannel *c, u32 p) {
    __KivIntLoadEnvelope(c, p);
    return p + 7;
}

// The step of tempo T: T × 24576 / 120 clock units per second, spread over the frames of a second.
// On a song channel the tempo belongs to the whole song: every channel of the song takes the new
// base step, scaled by the user tempo of the channel that read the command.
u32 Ftempo(KivChannel *c, u32 p) {
    s32 step = (static_cast<s32>(rd8(p)) * 24576 / 120) / kiv_vsyncs_per_second;
    if (c->effect_number != 0) {
        c->tempo_step = static_cast<u16>(step);
        return p + 1;
    }
    u16 scaled = static_cast<u16>((static_cast<s32>(c->user_tempo) * step) >> 7);
    u32 song = c->song;
    KivChannel *channels = kivChannels();
    for (s32 i = 0; i < max_channels; i++) {
        if (channels[i].song != song)
            continue;
        channels[i].base_tempo_step = static_cast<u16>(step);
        channels[i].tempo_step = scaled;
    }
    return p + 1;
}

u32 Fcutoff(KivChannel *c, u32 p) {
    c->cutoff_ticks = rd16(p);
    c->endit_ticks = 0;
    return p + 2;
}

u32 Fendit(KivChannel *c, u32 p) {
    c->endit_ticks = rd8(p);
    c->cutoff_ticks = 0;
    return p + 1;
}

u32 Fvibup(KivChannel *c, u32 p) {
    return setVibrato(c, p, 1.0);
}

u32 Fvibdown(KivChannel *c, u32 p) {
    return setVibrato(c, p, -1.0);
}

u32 Fviboff(KivChannel *c, u32 p) {
    c->vib_rate = 0;
    c->vib_now = 0.0f;
    return p;
}

u32 Flength(KivChannel *c, u32 p) {
    c->fixed_length = kivReadCount(p);
    return p;
}

u32 Fignore(KivChannel *c, u32 p) {
    c->length_once = 1;
    return p;
}

u32 Ftrans(KivChannel *c, u32 p) {
    c->transpose = rdS8(p);
    return p + 1;
}

u32 Fignore_trans(KivChannel *c, u32 p) {
    c->skip_transpose = 1;
    return p;
}

// pitch_offset holds the caller's offset plus the distortion: the old distortion is taken out before
// the new one goes in, so distortions replace each other instead of adding up.
u32 Fdistort(KivChannel *c, u32 p) {
    f32 distortion = static_cast<f32>(rdS8(p) / 100.0);
    c->pitch_offset = c->pitch_offset - c->distortion + distortion;
    c->distortion = distortion;
    return p + 1;
}

u32 Fenvelope(KivChannel *c, u32 p) {
    u32 k = kivReadCount(p);
    __KivIntLoadEnvelope(c, rd32(c->song + kSongEnvelopes) + kivlayout::kEnvelopeBytes * k);
    return p;
}

u32 Fenvoff(KivChannel *c, u32 p) {
    c->env_disabled = 1;
    return p;
}

u32 Fenvon(KivChannel *c, u32 p) {
    c->env_disabled = 0;
    return p;
}

u32 Ftroff(KivChannel *c, u32 p) {
    c->retrigger_off = 1;
    return p;
}

u32 Ftron(KivChannel *c, u32 p) {
    c->retrigger_off = 0;
    return p;
}

// Each open loop saves where its body starts and the track state at that point, so that every
// repeat replays the volume and pitch-bend tracks in step with the notes.
u32 Ffor(KivChannel *c, u32 p) {
    u8 d = c->loop_depth;
    if (d >= kLoopLevels)
        loopTooDeep(p);
    c->loop_count[d] = rd8(p);
    c->loop_return[d] = p + 1;
    c->loop_vol_ptr[d] = c->vol_track_ptr;
    c->loop_bend_ptr[d] = c->bend_track_ptr;
    c->loop_volume[d] = c->volume;
    c->loop_bend[d] = static_cast<s8>(static_cast<s32>(c->bend_value));
    c->loop_vol_wait[d] = c->vol_track_wait;
    c->loop_bend_wait[d] = c->bend_track_wait;
    c->loop_depth = static_cast<u8>(d + 1);
    assert(c->loop_depth <= kLoopLevels);
    return p + 1;
}

// Count 255 never runs out; count 0 wraps to 255 at its first pass and so never runs out either.
// The track clocks are not rewound: the tracks repeat in step with the notes from the saved state.
u32 Fnext(KivChannel *c, u32 p) {
    // Ffor refuses a fifth level, so the stack never holds more than its four.
    assert(c->loop_depth <= kLoopLevels);
    if (c->loop_depth == 0)
        return p;
    u8 d = static_cast<u8>(c->loop_depth - 1);
    if (c->loop_count[d] != 255) {
        c->loop_count[d] = static_cast<u8>(c->loop_count[d] - 1);
        if (c->loop_count[d] == 0) {
            c->loop_depth = d;
            return p;
        }
    }
    c->vol_track_ptr = c->loop_vol_ptr[d];
    c->bend_track_ptr = c->loop_bend_ptr[d];
    c->volume = c->loop_volume[d];
    c->bend_value = static_cast<f32>(c->loop_bend[d]);
    c->vol_track_wait = c->loop_vol_wait[d];
    c->bend_track_wait = c->loop_bend_wait[d];
    c->bend_offset = c->bend_value * c->bend_range;
    return c->loop_return[d];
}

u32 Fwobble(KivChannel *c, u32 p) {
    c->wobble_amount = rdS8(p);
    c->wobble_on = rd8(p + 1);
    c->wobble_off = rd8(p + 2);
    return p + 3;
}

u32 Fwobbleoff(KivChannel *c, u32 p) {
    c->wobble_on = 0;
    return p;
}

u32 Fvelon(KivChannel *c, u32 p) {
    c->velocity_in_data = 1;
    return p;
}

u32 Fveloff(KivChannel *c, u32 p) {
    c->velocity_in_data = 0;
    return p;
}

u32 Fvelocity(KivChannel *c, u32 p) {
    c->default_velocity = rd8(p);
    c->velocity_in_data = 0;
    return p + 1;
}

u32 Fpan(KivChannel *c, u32 p) {
    c->pan = static_cast<u8>(rd8(p) >> 1);
    return p + 1;
}

u32 Fstereo(KivChannel *c, u32 p) {
    (void)c;
    return p + 2;
}

// Drum map table entries stay offsets from the song block; they are resolved at each selection.
u32 Fdrums(KivChannel *c, u32 p) {
    c->drum_map = c->song + rd32(rd32(c->song + kSongDrumMaps) + 4u * rd8(p));
    return p + 1;
}

u32 Fdrumsoff(KivChannel *c, u32 p) {
    c->drum_map = 0;
    return p;
}

u32 Fprint(KivChannel *c, u32 p) {
    (void)c;
    return p + 1;
}

// The three offsets count from the start of the note sequence and of the two tracks; the tracks
// read their next entry at the very next tick.
u32 Fgoto(KivChannel *c, u32 p) {
    u32 a = rd16(p), b = rd16(p + 2), cc = rd16(p + 4);
    c->vol_track_ptr = c->vol_track_start + b;
    c->vol_track_wait = 1;
    c->bend_track_ptr = c->bend_track_start + cc;
    c->bend_track_wait = 1;
    return c->seq_start + a;
}

u32 Freverb(KivChannel *c, u32 p) {
    c->seq_reverb = rd8(p);
    return p + 1;
}

u32 FrandNote(KivChannel *c, u32 p) {
    c->transpose = static_cast<s8>(randomAround(p));
    return p + 2;
}

// A value that wraps past 127 is kept as it is: the data decide the range.
u32 FrandVolume(KivChannel *c, u32 p) {
    c->volume = randomAround(p);
    return p + 2;
}

u32 FrandPan(KivChannel *c, u32 p) {
    c->pan = randomAround(p);
    return p + 2;
}

u32 Fvolume(KivChannel *c, u32 p) {
    c->volume = rd8(p);
    return p + 1;
}

// The started effect joins the sound of this channel: it takes this channel's handle and bank, so
// stopping or steering that handle reaches it too. For the duration of the start this channel's
// priority is raised above the new effect's, so the effect can never take the channel starting it.
u32 Fstartfx(KivChannel *c, u32 p) {
    s32 number = kivReadCount(p);
    s32 priority = c->priority;
    c->priority = priority < INT_MAX ? priority + 1 : priority;
    s32 handle = KivStartEffect2(number, c->volume, c->pan, 0, priority);
    c->priority = priority;
    if (handle == 0)
        return p;
    KivChannel *channels = kivChannels();
    for (s32 i = 0; i < max_channels; i++) {
        if (channels[i].handle != handle)
            continue;
        channels[i].handle = c->handle;
        channels[i].bank = c->bank;
    }
    return p;
}

u32 Fbendrange(KivChannel *c, u32 p) {
    c->bend_range = static_cast<f32>(rd8(p)) / 64.0f;
    c->bend_offset = c->bend_value * c->bend_range;
    return p + 1;
}

u32 Fsweep(KivChannel *c, u32 p) {
    c->sweep_speed = rd8(p);
    return p + 1;
}

KivCommand jumptable[kKivCommandCount] = {
    Fstop,       Fwave,    Fport,   Fportoff, Fdefa,      Ftempo,        Fcutoff,    Fendit,    Fvibup,
    Fvibdown,    Fviboff,  Flength, Fignore,  Ftrans,     Fignore_trans, Fdistort,   Fenvelope, Fenvoff,
    Fenvon,      Ftroff,   Ftron,   Ffor,     Fnext,      Fwobble,       Fwobbleoff, Fvelon,    Fveloff,
    Fvelocity,   Fpan,     Fstereo, Fdrums,   Fdrumsoff,  Fprint,        Fgoto,      Freverb,   FrandNote,
    FrandVolume, FrandPan, Fvolume, Fstartfx, Fbendrange, Fsweep,
};

} // extern "C"
