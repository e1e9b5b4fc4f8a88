// Internal routines of the sequencer shared by its three units (engine, commands, player interface).
#pragma once

#include "kiv.h"
#include "kiv_layout.h"
#include "ovi/memory.h"
#include "ovi/os.h"
#include "ovi/wave_record.h"

extern "C" {

// Data (song blocks, pointer banks).
void __KivIntRemapPtrs(u32 table, u32 base, s32 count);
void __KivIntRemapPtrBank(u32 bank, u32 sample_block);
// Turns a fresh song block's offsets into addresses; a block already remapped is left alone.
void __KivIntRemapSong(u32 song);

// Engine.
s32 __KivIntMain(void *player);
void __KivIntGetNewNote(KivChannel *channel, s32 index);
void __KivIntFlushPending(KivChannel *channel, s32 index);
void __KivIntInitialiseChannel(KivChannel *channel);
s32 __KivIntFindChannel(u32 song, s32 track);
s32 __KivIntStartEffect(KivChannel *channel, s32 number, s32 volume, s32 pan, s32 priority);
s32 __KivIntRandom(s32 range);
void __KivIntMemSet(void *destination, s32 value, s32 count);
// Loads the seven-byte envelope definition at `definition` into the channel (the algorithm of the
// envelope definition command, shared by inline definitions, song envelope tables and drum entries).
void __KivIntLoadEnvelope(KivChannel *channel, u32 definition);

// Channel sound processing.
void __KivIntInitEnvelope(KivChannel *channel);
void __KivIntProcessEnvelope(KivChannel *channel);
void __KivIntInitSweep(KivChannel *channel);
void __KivIntProcessSweep(KivChannel *channel);
f32 __KivIntProcessWobble(KivChannel *channel);
f32 __KivIntProcessVibrato(KivChannel *channel);
void __KivIntProcessContinuousVolume(KivChannel *channel);
void __KivIntProcessContinuousPitchBend(KivChannel *channel);
void __KivIntSetPitch(KivChannel *channel, s32 index, f32 extra);
void __KivIntSetVolumeAndPan(KivChannel *channel, s32 index);
f32 __KivIntPowerOf2(f32 x);

// Sequence commands, in jumptable order (command byte 0x80 + position).
u32 Fstop(KivChannel *c, u32 p);
u32 Fwave(KivChannel *c, u32 p);
u32 Fport(KivChannel *c, u32 p);
u32 Fportoff(KivChannel *c, u32 p);
u32 Fdefa(KivChannel *c, u32 p);
u32 Ftempo(KivChannel *c, u32 p);
u32 Fcutoff(KivChannel *c, u32 p);
u32 Fendit(KivChannel *c, u32 p);
u32 Fvibup(KivChannel *c, u32 p);
u32 Fvibdown(KivChannel *c, u32 p);
u32 Fviboff(KivChannel *c, u32 p);
u32 Flength(KivChannel *c, u32 p);
u32 Fignore(KivChannel *c, u32 p);
u32 Ftrans(KivChannel *c, u32 p);
u32 Fignore_trans(KivChannel *c, u32 p);
u32 Fdistort(KivChannel *c, u32 p);
u32 Fenvelope(KivChannel *c, u32 p);
u32 Fenvoff(KivChannel *c, u32 p);
u32 Fenvon(KivChannel *c, u32 p);
u32 Ftroff(KivChannel *c, u32 p);
u32 Ftron(KivChannel *c, u32 p);
u32 Ffor(KivChannel *c, u32 p);
u32 Fnext(KivChannel *c, u32 p);
u32 Fwobble(KivChannel *c, u32 p);
u32 Fwobbleoff(KivChannel *c, u32 p);
u32 Fvelon(KivChannel *c, u32 p);
u32 Fveloff(KivChannel *c, u32 p);
u32 Fvelocity(KivChannel *c, u32 p);
u32 Fpan(KivChannel *c, u32 p);
u32 Fstereo(KivChannel *c, u32 p);
u32 Fdrums(KivChannel *c, u32 p);
u32 Fdrumsoff(KivChannel *c, u32 p);
u32 Fprint(KivChannel *c, u32 p);
u32 Fgoto(KivChannel *c, u32 p);
u32 Freverb(KivChannel *c, u32 p);
u32 FrandNote(KivChannel *c, u32 p);
u32 FrandVolume(KivChannel *c, u32 p);
u32 FrandPan(KivChannel *c, u32 p);
u32 Fvolume(KivChannel *c, u32 p);
u32 Fstartfx(KivChannel *c, u32 p);
u32 Fbendrange(KivChannel *c, u32 p);
u32 Fsweep(KivChannel *c, u32 p);
}

// Offsets of the song block and pointer bank header words the library reads.
using kivlayout::kBankFineTune;
using kivlayout::kBankFlags;
using kivlayout::kBankTuning;
using kivlayout::kBankWaveCount;
using kivlayout::kBankWaves;
using kivlayout::kSongBendTracks;
using kivlayout::kSongDrumMaps;
using kivlayout::kSongEnvelopes;
using kivlayout::kSongOffsetWords;
using kivlayout::kSongTracks;
using kivlayout::kSongVolTracks;
// Fields of a wave record, which the bank's initialisation patches.
using ovi::kWaveCodebook;
using ovi::kWaveKind;
using ovi::kWaveLoop;
using ovi::kWavePatched;
using ovi::kWaveSamples;

// Channel i as a host record. The channel table was allocated from the audio heap and stays put, so
// the pointer stays valid; the range is checked once per call.
inline KivChannel *kivChannels() {
    return reinterpret_cast<KivChannel *>(
        ovi::hostPtr(kiv_channels, static_cast<u32>(max_channels) * sizeof(KivChannel), true));
}
inline KivChannel *kivChannel(s32 i) {
    return reinterpret_cast<KivChannel *>(
        ovi::hostPtr(kiv_channels + i * sizeof(KivChannel), sizeof(KivChannel)));
}

// Console address of voice record i (the synthesizer voice of channel i).
inline u32 kivVoice(s32 i) {
    return kiv_voices + static_cast<u32>(i) * sizeof(ALVoice);
}

// Reads a count in the one- or two-byte encoding at p and moves p past it.
inline u16 kivReadCount(u32 &p) {
    u8 b0 = ovi::rd8(p++);
    if (b0 < 0x80)
        return b0;
    u8 b1 = ovi::rd8(p++);
    return static_cast<u16>(((b0 & 0x7F) << 8) + b1);
}

// Frame rate dependent default clock step, the step of tempo 120.
inline u16 kivDefaultTempoStep() {
    return static_cast<u16>(24576 / kiv_vsyncs_per_second);
}
