// The sequencer engine: global state, the frame handler, the event fetch and channel management.
#include "player_internal.h"

#include <climits>
#include <cstdio>
#include <cstring>

extern "C" {
s32 max_channels = 0;
u32 kiv_channels = 0;
u32 kiv_voices = 0;
u32 kiv_effects = 0;
u32 kiv_priority = 0;
s32 kiv_vsyncs_per_second = 60;
s32 kiv_next_frame_time = 16666;
u16 kiv_master_volume_effects = 0;
u16 kiv_master_volume_songs = 0;
s32 kiv_current_handle = 1;
u32 kiv_random_seed = 0x12345678;
u32 kiv_init_bank = 0;
u32 kiv_default_bank = 0;
s32 __kivcontrol_flag = 0;
ALPlayer plr_player = {};
}

namespace {

// Valid data reads a note within a bounded number of commands and events; a sequence that loops
// without ever reaching one (an endless loop around commands only, or around notes of length 0) is
// stopped with a message instead of hanging the frame handler. Real songs read a handful of events per
// channel and frame, so 65536 leaves a wide margin.
constexpr u32 kMaxStepsWithoutTime = 1u << 16;

[[noreturn]] void endlessSequence(u32 address) {
    char text[112];
    std::snprintf(text, sizeof text, "sequence near 0x%08X loops without advancing time", address);
    ovi::stop(text, address);
}

[[noreturn]] void invalidCommand(u32 address, u8 command) {
    char text[96];
    std::snprintf(text, sizeof text, "invalid sequence command byte 0x%02X at address 0x%08X", command,
                  address);
    ovi::stop(text, address);
}

void silenceAndStop(KivChannel *c, s32 i) {
    c->voice_on = 0;
    alSynSetVol(&auGlobal, kivVoice(i), 0, kiv_next_frame_time);
    alSynStopVoice(&auGlobal, kivVoice(i));
}

// Steps 1 to 4 of the event fetch: runs commands up to the next note event.
u32 runCommands(KivChannel *c, u32 p) {
    u32 steps = 0;
    while (p != 0) {
        u8 command = ovi::rd8(p);
        if (command < 0x80)
            break;
        if (command >= 0x80 + kKivCommandCount)
            invalidCommand(p, command);
        if (++steps > kMaxStepsWithoutTime)
            endlessSequence(p);
        p = jumptable[command - 0x80](c, p + 1);
    }
    return p;
}

void startNoteSound(KivChannel *c, s32 i, u8 note) {
    u32 bank = c->bank;
    if (c->drum_map != 0) {
        u32 entry = c->drum_map + 4u * note;
        c->wave_number = ovi::rd8(entry);
        c->pan = ovi::rd8(entry + 2) >> 1;
        u32 envelopes = ovi::rd32(c->song + kSongEnvelopes);
        __KivIntLoadEnvelope(c, envelopes + kivlayout::kEnvelopeBytes * ovi::rd8(entry + 1));
        note = ovi::rd8(entry + 3);
    }
    if (!c->env_disabled)
        __KivIntInitEnvelope(c);
    if (c->sweep_speed != 0)
        __KivIntInitSweep(c);
    if (!c->retrigger_off) {
        c->start_wave = ovi::rd32(ovi::rd32(bank + kBankWaves) + 4u * c->wave_number);
        // A sounding voice first glides to silence during this frame; the new wave then starts at
        // the next frame's deferred start, so the restart never clicks.
        if (c->voice_on && c->sent_volume != 0) {
            c->sent_volume = 0;
            alSynSetVol(&auGlobal, kivVoice(i), 0, kiv_next_frame_time);
        } else {
            __KivIntFlushPending(c, i);
        }
    }
    c->note_pitch = ovi::rdf(ovi::rd32(bank + kBankFineTune) + 4u * c->wave_number) + static_cast<f32>(note);
    if (c->seq_reverb != c->sent_reverb) {
        c->sent_reverb = c->seq_reverb;
        u32 mix = c->user_reverb + (((128u - c->user_reverb) * c->seq_reverb) >> 7);
        alSynSetFXMix(&auGlobal, kivVoice(i), static_cast<u8>(mix & 0xFF));
    }
}

} // namespace

extern "C" void __KivIntGetNewNote(KivChannel *c, s32 i) {
    u32 p = runCommands(c, c->seq_ptr);
    c->seq_ptr = p;
    if (p == 0) {
        if (c->voice_on)
            silenceAndStop(c, i);
        return;
    }
    c->porta_from = c->porta_now;
    u8 note = ovi::rd8(p++);
    c->velocity = c->velocity_in_data ? ovi::rd8(p++) : c->default_velocity;
    if (c->fixed_length != 0 && c->length_once == 0) {
        c->note_ticks = c->fixed_length;
    } else {
        c->note_ticks = kivReadCount(p);
        if (c->fixed_length != 0)
            c->length_once = 0;
    }
    c->seq_ptr = p;
    c->note_start_clock = c->next_note_clock;
    c->next_note_clock += static_cast<u32>(c->note_ticks) * 256u;
    c->note_age = 0;
    c->wobble_now = 0;
    c->wobble_count = c->wobble_off;
    if (note == 0x60) {
        if (c->env_phase < KIV_ENV_RELEASE) {
            c->env_phase = KIV_ENV_RELEASE;
            c->env_countdown = 1;
            c->release_clock = c->clock;
            c->release_level = c->env_level;
        }
        return;
    }
    startNoteSound(c, i, note);
}

extern "C" void __KivIntFlushPending(KivChannel *c, s32 i) {
    if (c->voice_on)
        alSynStopVoice(&auGlobal, kivVoice(i));
    c->voice_on = 1;
    alSynStartVoice(&auGlobal, kivVoice(i), c->start_wave);
    c->start_wave = 0;
}

namespace {

// Step 7 of the frame handler: a fade-out that has run its course ends the channel.
void endChannel(KivChannel *c, s32 i) {
    Fstop(c, 0);
    c->seq_ptr = 0;
    if (c->voice_on) {
        c->voice_on = 0;
        alSynStopVoice(&auGlobal, kivVoice(i));
    }
}

void updateVoice(KivChannel *c, s32 i) {
    if (c->env_phase != KIV_ENV_NONE)
        __KivIntProcessEnvelope(c);
    if (c->sweep_speed != 0 && c->sweep_clock < c->clock)
        __KivIntProcessSweep(c);
    f32 extra = c->pitch_offset;
    if (c->vib_rate != 0)
        extra += __KivIntProcessVibrato(c);
    if (c->wobble_on != 0)
        extra += __KivIntProcessWobble(c);
    if (c->start_wave == 0) {
        __KivIntSetPitch(c, i, extra);
        __KivIntSetVolumeAndPan(c, i);
    }
}

} // namespace

extern "C" s32 __KivIntMain(void *player) {
    (void)player;
    KivChannel *channels = kivChannels();
    for (s32 i = 0; i < max_channels; i++) {
        KivChannel *c = &channels[i];
        if (c->seq_ptr == 0)
            continue;
        if (c->start_wave != 0)
            __KivIntFlushPending(c, i);
        c->clock += c->tempo_step;
        if (c->note_ticks != 0x7FFF) {
            u32 events = 0;
            while (c->next_note_clock < c->clock && c->seq_ptr != 0) {
                if (++events > kMaxStepsWithoutTime)
                    endlessSequence(c->seq_ptr);
                __KivIntGetNewNote(c, i);
            }
            if (c->seq_ptr == 0)
                continue;
        }
        if (c->vol_track_ptr != 0 && c->vol_track_clock < c->clock)
            __KivIntProcessContinuousVolume(c);
        if (c->bend_track_ptr != 0 && c->bend_track_clock < c->clock)
            __KivIntProcessContinuousPitchBend(c);
        if (c->fade_left != -1 && c->fade_left-- == 0)
            endChannel(c, i);
        if (c->voice_on)
            updateVoice(c, i);
        c->note_age = static_cast<u16>((c->clock - c->note_start_clock) >> 8);
    }
    return kiv_next_frame_time;
}

extern "C" void __KivIntMemSet(void *destination, s32 value, s32 count) {
    if (count > 0)
        std::memset(destination, value & 0xFF, static_cast<size_t>(count));
}

extern "C" void __KivIntInitialiseChannel(KivChannel *c) {
    u8 voiceOn = c->voice_on;
    __KivIntMemSet(c, 0, sizeof(KivChannel));
    c->fade_left = -1;
    c->sent_pitch = 99.9f;
    c->attack_slope = 1.0f;
    c->decay_slope = 1.0f / 255.0f;
    c->release_slope = 1.0f / 15.0f;
    c->bend_range = 0.03125f;
    c->bank = kiv_init_bank;
    c->user_tempo = 128;
    c->note_ticks = 1;
    c->tempo_step = c->base_tempo_step = kivDefaultTempoStep();
    c->user_volume = 128;
    c->sent_volume = 0xFFFF;
    c->vol_track_wait = 1;
    c->bend_track_wait = 1;
    c->user_pan = 128;
    c->volume = 127;
    c->pan = 64;
    c->sent_pan = 0xFF;
    c->env_speed = 1;
    c->env_peak = 127;
    c->env_sustain = 127;
    c->env_attack = 1;
    c->env_decay = 255;
    c->env_release = 15;
    c->sent_reverb = 0xFF;
    c->default_velocity = 127;
    c->voice_on = voiceOn;
}

// The rules are tried in order; the first that yields a channel decides. Every rule below the first
// runs only when all channels are busy.
extern "C" s32 __KivIntFindChannel(u32 song, s32 track) {
    KivChannel *channels = kivChannels();
    for (s32 i = 0; i < max_channels; i++)
        if (channels[i].seq_ptr == 0)
            return i;
    // Lowest priority wins; "<=" keeps the highest-numbered channel among equals.
    s32 best = INT_MAX, found = -1;
    for (s32 i = 0; i < max_channels; i++) {
        if (channels[i].effect_number != 0 && channels[i].priority <= best) {
            best = channels[i].priority;
            found = i;
        }
    }
    if (found >= 0)
        return found;
    for (s32 i = 0; i < max_channels; i++)
        if (channels[i].effect_number == 0 && channels[i].song != song)
            return i;
    u32 sequence = ovi::rd32(ovi::rd32(song + kSongTracks) + 4u * static_cast<u32>(track));
    for (s32 i = 0; i < max_channels; i++)
        if (channels[i].song == song && channels[i].seq_start == sequence)
            return i;
    return track % max_channels;
}

extern "C" s32 __KivIntStartEffect(KivChannel *c, s32 number, s32 volume, s32 pan, s32 priority) {
    __KivIntInitialiseChannel(c);
    c->effect_number = static_cast<u16>(number);
    c->user_volume = static_cast<s16>(volume);
    c->user_pan = static_cast<s16>(pan);
    c->handle = kiv_current_handle++;
    c->priority = priority;
    c->seq_start = c->seq_ptr = ovi::rd32(kiv_effects + 4u * static_cast<u32>(number));
    return c->handle;
}

// A shift register whose feedback is taken from bits 30 and 27 as the test is written; since both
// accepted patterns have bit 27 set and bit 30 free, the feedback is bit 27 alone. Songs are composed
// against exactly this sequence, so it must not be changed into a better generator.
extern "C" s32 __KivIntRandom(s32 range) {
    for (int step = 0; step < 8; step++) {
        u32 x = kiv_random_seed;
        u32 taps = x & 0x48000000u;
        kiv_random_seed = x << 1;
        if (taps == 0x48000000u || taps == 0x08000000u)
            kiv_random_seed |= 1u;
    }
    f32 value = static_cast<f32>(static_cast<s32>(kiv_random_seed));
    value = value / 65536.0f / 65536.0f;
    value = value * static_cast<f32>(range);
    return static_cast<s32>(value);
}

extern "C" void __KivIntLoadEnvelope(KivChannel *c, u32 definition) {
    u8 speed = ovi::rd8(definition);
    c->env_speed = speed != 0 ? speed : 1;
    c->env_scale = 1024 / c->env_speed;
    c->env_start = ovi::rd8(definition + 1);
    c->env_attack = ovi::rd8(definition + 2);
    c->env_peak = ovi::rd8(definition + 3);
    c->env_decay = ovi::rd8(definition + 4);
    c->env_sustain = ovi::rd8(definition + 5);
    c->env_release = ovi::rd8(definition + 6);
    // A time of 0 gives an infinite slope; the envelope skips such a phase without using it.
    c->attack_slope = static_cast<f32>((1.0 / c->env_attack) * (c->env_peak - c->env_start));
    c->decay_slope = static_cast<f32>((1.0 / c->env_decay) * (c->env_sustain - c->env_peak));
    c->release_slope = static_cast<f32>(1.0 / c->env_release);
}
