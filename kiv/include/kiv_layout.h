// The layout of the sequencer's data blocks, written once for the player, the assembler and the
// disassembler. Words are 32-bit big-endian; "offset" means from the block's start (the player
// turns offsets into addresses when it remaps a block).
#pragma once

#include <cstdint>

namespace kivlayout {

// Song block header: the track count N, then the offsets of the three track tables (note
// sequences, volume tracks, pitch-bend tracks; N words each, 0 = no such track), of the envelope
// table and of the drum map table.
constexpr std::uint32_t kSongTrackCount = 0, kSongTracks = 4, kSongVolTracks = 8, kSongBendTracks = 12,
                        kSongEnvelopes = 16, kSongDrumMaps = 20;
constexpr std::uint32_t kSongHeaderBytes = 24;
// The header words that hold offsets (and become addresses): the five from kSongTracks on.
constexpr std::uint32_t kSongOffsetWords = 5;

// Offset of track t's entry in one of the N-word tables that follow the header, in the order the
// assembler writes them: table k (0 notes, 1 volume, 2 bend).
constexpr std::uint32_t songTableEntry(std::uint32_t n, std::uint32_t k, std::uint32_t t) {
    return kSongHeaderBytes + 4 * (k * n + t);
}
// Where the drum map table starts when the three track tables come first.
constexpr std::uint32_t songDrumTable(std::uint32_t n) {
    return kSongHeaderBytes + 12 * n;
}

// An envelope definition: speed, start, attack, peak, decay, sustain, release.
constexpr std::uint32_t kEnvelopeBytes = 7;
// A drum map entry: wave, envelope, pan, note played.
constexpr std::uint32_t kDrumEntryBytes = 4;

// Effect bank: the effect count N, N sequence offsets (0 = no effect), N priorities.
constexpr std::uint32_t kEffectCount = 0, kEffectOffsets = 4;
constexpr std::uint32_t effectPriorities(std::uint32_t n) {
    return kEffectOffsets + 4 * n;
}
constexpr std::uint32_t effectHeaderBytes(std::uint32_t n) {
    return kEffectOffsets + 8 * n;
}

// Pointer bank header: flags, the wave count, and the offsets of the tuning bytes, the fine-tune
// words and the wave table (wave records follow).
constexpr std::uint32_t kBankFlags = 16, kBankWaveCount = 32, kBankTuning = 36, kBankFineTune = 40,
                        kBankWaves = 44;
constexpr std::uint32_t kBankHeaderBytes = 48;

} // namespace kivlayout
