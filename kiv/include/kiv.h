// libkiv: the music and sound-effect sequencer.
//
// The game initialises the library once (KivInitialize), initialises its pointer banks
// (KivBankInitialize), stores its default bank in kiv_default_bank and kiv_init_bank, and then
// starts songs and effects, which it stops, queries and steers through the handles the starts
// return. The synthesizer calls the frame handler once per video frame.
//
// Every address is a u32 console address (ovi/memory.h). Song blocks, effect sequences and pointer
// banks lie in console memory in big-endian order; the library patches song blocks and banks in
// place. The record structs below describing that data give its layout (field offsets); the data
// itself is read through the console memory accessors, never through these structs.
#pragma once

#include "ovi/audio.h"
#include "ovi/types.h"

// Song block header (big-endian words).
struct KivSongHeader {
    u32 track_count; // N
    u32 tracks;      // offset (address once remapped) of N note sequence offsets
    u32 vol_tracks;  // of N volume track offsets
    u32 bend_tracks; // of N pitch-bend track offsets
    u32 envelopes;   // of the KivEnvelopeDef array
    u32 drum_maps;   // of the drum map table (entries stay offsets from the song block)
};

// Envelope definition, seven packed bytes.
struct KivEnvelopeDef {
    u8 speed; // frames per envelope step, 0 taken as 1
    u8 start;
    u8 attack;
    u8 peak;
    u8 decay;
    u8 sustain;
    u8 release;
};

// Drum map entry, indexed by note number.
struct KivDrumEntry {
    u8 wave;
    u8 envelope; // index into the song's envelope table
    u8 pan;      // 0 to 255; the channel pan becomes half of it
    u8 note;     // pitch actually played
};

// Pointer bank header (big-endian words).
struct KivPointerBank {
    u32 unused0[4];
    u32 flags; // bit 31 set once initialised
    u32 unused5[3];
    u32 wave_count; // W
    u32 tuning;     // W tuning bytes
    u32 fine_tune;  // W four-byte entries; big-endian floats (semitones) once initialised
    u32 waves;      // W wave record offsets (from the bank start)
};

constexpr u32 kKivBankInitialised = 0x80000000u;

// Configuration record of KivInitialize (host words).
struct KivInitConfig {
    s32 control_flag;
    s32 channel_count;
    u32 unused2;
    u32 voice_priority; // low 16 bits: synthesizer priority of every voice
    u32 unused4[4];
    u32 effects;    // address of the effect table (addresses of effect sequences)
    u32 priorities; // address of the priority table (signed big-endian words)
};

// One channel per synthesizer voice. The records live in console memory, allocated from the audio
// heap, in the host's own byte order: they are the library's working state, not shared data.
struct KivChannel {
    u32 seq_ptr;
    u32 start_wave;
    u32 clock;
    s32 fade_left;
    u32 vol_track_clock;
    u32 bend_track_clock;
    s32 fade_total;
    f32 vib_depth;
    f32 bend_offset;
    f32 sent_pitch;
    f32 note_pitch;
    f32 pitch_offset;
    u32 bend_track_ptr;
    u32 vol_track_ptr;
    u32 next_note_clock;
    u32 note_start_clock;
    s32 handle;
    s32 priority;
    f32 porta_from;
    f32 porta_now;
    u32 release_clock;
    f32 attack_slope;
    f32 decay_slope;
    f32 release_slope;
    s32 env_scale;
    f32 vib_now;
    f32 bend_range;
    f32 bend_value;
    u32 song;
    u32 bank;
    u32 seq_start;
    u32 drum_map;
    u32 bend_track_start;
    u32 vol_track_start;
    f32 distortion;
    u32 sweep_clock;
    s16 user_tempo;
    u16 note_ticks;
    u16 tempo_step;
    s16 user_volume;
    u16 sent_volume;
    u16 vol_track_wait;
    u16 bend_track_wait;
    u16 effect_number;
    u16 base_tempo_step;
    u16 note_age;
    u16 fixed_length;
    u16 wave_number;
    s16 user_pan;
    u16 cutoff_ticks;
    u16 endit_ticks;
    u8 vib_delay;
    u8 length_once;
    u8 porta_ticks;
    s8 transpose;
    u8 skip_transpose;
    u8 velocity;
    u8 volume;
    u8 pan;
    u8 sent_pan;
    u8 env_speed;
    u8 env_start;
    u8 env_peak;
    u8 env_sustain;
    u8 env_phase;
    u8 env_level;
    u8 env_countdown;
    u8 env_attack;
    u8 env_decay;
    u8 env_release;
    u8 voice_on;
    u8 seq_reverb;
    u8 user_reverb;
    u8 sent_reverb;
    u8 release_level;
    u8 wobble_on;
    u8 wobble_off;
    u8 wobble_count;
    s8 wobble_now;
    u8 velocity_in_data;
    u8 default_velocity;
    u8 sweep_speed;
    u8 vib_rate;
    u8 env_disabled;
    u8 retrigger_off;
    s8 wobble_amount;
    u8 sweep_acc;
    u8 sweep_down;
    u8 loop_depth;
    u32 loop_return[4];
    u32 loop_vol_ptr[4];
    u32 loop_bend_ptr[4];
    u16 loop_vol_wait[4];
    u16 loop_bend_wait[4];
    u8 loop_count[4];
    u8 loop_volume[4];
    s8 loop_bend[4];
};

// Envelope phases (env_phase).
enum : u8 { KIV_ENV_NONE, KIV_ENV_ATTACK, KIV_ENV_DECAY, KIV_ENV_SUSTAIN, KIV_ENV_RELEASE, KIV_ENV_ENDED };

// Flags of KivSetMasterVolume, KivStop and KivAsk.
enum : s32 { KIV_EFFECTS = 1, KIV_SONGS = 2 };

constexpr int kKivCommandCount = 42;

// A sequence command handler: takes the channel and the address after the command byte, returns the
// address at which interpretation continues (0 ends the sequence).
using KivCommand = u32 (*)(KivChannel *channel, u32 operands);

extern "C" {

// Global state.
extern s32 max_channels;
extern u32 kiv_channels;
extern u32 kiv_voices;
extern u32 kiv_effects;
extern u32 kiv_priority;
extern s32 kiv_vsyncs_per_second;
extern s32 kiv_next_frame_time;
extern u16 kiv_master_volume_effects;
extern u16 kiv_master_volume_songs;
extern s32 kiv_current_handle;
extern u32 kiv_random_seed;
extern u32 kiv_init_bank;
extern u32 kiv_default_bank;
extern s32 __kivcontrol_flag;
extern ALPlayer plr_player;
extern KivCommand jumptable[kKivCommandCount];
// Told (when set) each time a note asks for more than the synthesizer's highest pitch, a ratio above
// 2.0, and is silenced for it: the channel index and the ratio asked for. Host tools set it to warn.
extern void (*kiv_pitch_limit_hook)(s32 channel, f32 ratio);

// Player interface.
u32 KivInitialize(const KivInitConfig *config);
void KivSetMasterVolume(s32 flags, u16 volume);
s32 KivStartSong(u32 song);
s32 KivStartEffect(s32 number);
s32 KivStartEffect2(s32 number, s32 volume, s32 pan, s32 restart, s32 priority);
void KivStop(s32 flags, s32 speed);
s32 KivAsk(s32 flags);
s32 KivHandleStop(s32 handle, s32 speed);
s32 KivHandleAsk(s32 handle);
s32 KivHandleSetVolume(s32 handle, s32 volume);
s32 KivHandleSetPan(s32 handle, s32 pan);
s32 KivHandleSetFreqOffset(s32 handle, f32 offset);
s32 KivHandleSetTempo(s32 handle, s32 tempo);
s32 KivHandleSetReverb(s32 handle, s32 reverb);
void KivBankInitialize(u32 bank, u32 sample_block);
s32 KivBankStartSong(u32 bank, u32 song);
s32 KivBankStartEffect(u32 bank, s32 number);
s32 KivBankStartEffect2(u32 bank, s32 number, s32 volume, s32 pan, s32 restart, s32 priority);
u32 KivHandleGetPtrAddr(s32 handle);
}
