// Remapping: turning the offsets in song blocks and pointer banks into console addresses in place.
#include "player_internal.h"

#include <cstdio>

using ovi::rd32;
using ovi::rd8;
using ovi::wr32;

extern "C" void __KivIntRemapPtrs(u32 table, u32 base, s32 count) {
    for (s32 k = 0; k < count; k++) {
        u32 word = table + 4u * static_cast<u32>(k);
        u32 offset = rd32(word);
        if (offset != 0)
            wr32(word, offset + base);
    }
}

// A fresh block's track table offset is below 1024; once remapped it is an address, and every
// console address is far above that, so the test tells the two apart on any later start.
extern "C" void __KivIntRemapSong(u32 song) {
    s32 tracks = static_cast<s32>(rd32(song));
    if (rd32(song + kSongTracks) >= 1024)
        return;
    __KivIntRemapPtrs(song + kSongTracks, song, kSongOffsetWords);
    __KivIntRemapPtrs(rd32(song + kSongTracks), song, tracks);
    __KivIntRemapPtrs(rd32(song + kSongVolTracks), song, tracks);
    __KivIntRemapPtrs(rd32(song + kSongBendTracks), song, tracks);
}

namespace {

// Fine tune entry i becomes the wave's pitch offset in semitones as a big-endian float.
void convertFineTune(u32 bank, s32 i) {
    u32 entry = rd32(bank + kBankFineTune) + 4u * static_cast<u32>(i);
    f32 offset = static_cast<f32>(static_cast<s8>(rd8(entry)) / 100.0);
    ovi::wrf(entry, offset);
    u8 tuning = rd8(rd32(bank + kBankTuning) + static_cast<u32>(i));
    offset += static_cast<f32>(static_cast<s8>(static_cast<u8>(tuning - 48)));
    ovi::wrf(entry, offset);
}

// Wave records may be shared by several wave numbers; the patched flag makes sure each is patched once.
void patchWave(u32 wave, u32 bank, u32 samples) {
    if (rd8(wave + kWavePatched) != 0)
        return;
    u32 sample = rd32(wave + kWaveSamples);
    if ((sample >> 24) != 0xFF)
        wr32(wave + kWaveSamples, sample + samples);
    ovi::wr8(wave + kWavePatched, 1);
    u32 loop = rd32(wave + kWaveLoop);
    if (loop != 0)
        wr32(wave + kWaveLoop, loop + bank);
    if (rd8(wave + kWaveKind) == ovi::kWaveAdpcm)
        wr32(wave + kWaveCodebook, rd32(wave + kWaveCodebook) + bank);
}

[[noreturn]] void zeroWaveEntry(u32 bank, s32 i, u32 entry) {
    char text[128];
    std::snprintf(text, sizeof text, "pointer bank at 0x%08X: wave table entry %d (at 0x%08X) is 0", bank, i,
                  entry);
    ovi::stop(text, entry);
}

} // namespace

extern "C" void __KivIntRemapPtrBank(u32 bank, u32 samples) {
    u32 flags = rd32(bank + kBankFlags);
    if (flags & kKivBankInitialised)
        return;
    wr32(bank + kBankFlags, flags | kKivBankInitialised);
    __KivIntRemapPtrs(bank + kBankTuning, bank, 3);
    s32 waves = static_cast<s32>(rd32(bank + kBankWaveCount));
    __KivIntRemapPtrs(rd32(bank + kBankWaves), bank, waves);
    for (s32 i = 0; i < waves; i++) {
        convertFineTune(bank, i);
        u32 entry = rd32(bank + kBankWaves) + 4u * static_cast<u32>(i);
        u32 wave = rd32(entry);
        if (wave == 0)
            zeroWaveEntry(bank, i, entry);
        patchWave(wave, bank, samples);
    }
    // The audio processor reads wave records, loops and codebooks from memory, not from the cache.
    osWritebackDCacheAll();
}
