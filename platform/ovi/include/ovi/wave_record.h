// The records a wave is played from, as the bank builder writes them, the sequencer patches them
// when it initialises a bank and the mixer reads them: one layout for all three.
//
// Wave record (big-endian, in console memory, 4-byte aligned, 24 bytes):
//   offset  0  u32  sample data address (absolute once the bank is initialised)
//   offset  4  u32  length of the sample data in bytes
//   offset  8  u8   kind: 0 = 4-bit ADPCM (kWaveAdpcm), 1 = 16-bit big-endian PCM (kWavePcm16)
//   offset  9  u8   patched flag (1 once the record's addresses have been made absolute)
//   offset 10  u16  0 (reserved)
//   offset 12  u32  loop record address, 0 = no loop
//   offset 16  u32  ADPCM codebook address (kind 0 only; 0 for kind 1)
//   offset 20  u32  natural sample rate in Hz, 0 = 32000 (the rate at which pitch ratio 1.0 plays)
// PCM data: length / 2 signed 16-bit big-endian samples.
// ADPCM data: frames of 9 bytes, each 16 samples (see ovi/adpcm.h); length / 9 * 16 samples.
//
// Loop record (big-endian, 4-byte aligned, 12 bytes):
//   offset  0  u32  loop start, in samples from the wave's first sample
//   offset  4  u32  loop end, in samples (exclusive: playing reaches end, then goes on at start)
//   offset  8  u32  count: how many times playing jumps back; 0xFFFFFFFF (kLoopForever) = for ever
// Playing runs from sample 0; each time it reaches the loop end while jumps are left it continues
// at the loop start; after the last jump it plays on to the end of the wave. A record needs
// start < end <= sample count.
//
// ADPCM codebook (big-endian, 4-byte aligned):
//   offset  0  u32  predictor count P (1 to 16)
//   offset  4  P entries of two s16 coefficients (c1, c2) in units of 1/2048
// A frame's predictor index selects one entry; see ovi/adpcm.h for the decoding rule.
#pragma once

#include "ovi/types.h"

namespace ovi {

// Wave record fields and kinds.
constexpr u32 kWaveSamples = 0;
constexpr u32 kWaveLength = 4;
constexpr u32 kWaveKind = 8;
constexpr u32 kWavePatched = 9;
constexpr u32 kWaveLoop = 12;
constexpr u32 kWaveCodebook = 16;
constexpr u32 kWaveRate = 20;
constexpr u32 kWaveRecordSize = 24;
constexpr u8 kWaveAdpcm = 0;
constexpr u8 kWavePcm16 = 1;
// A rate field of 0 plays at this rate.
constexpr u32 kDefaultWaveRate = 32000;

// Loop record fields.
constexpr u32 kLoopStart = 0;
constexpr u32 kLoopEnd = 4;
constexpr u32 kLoopCount = 8;
constexpr u32 kLoopRecordSize = 12;
constexpr u32 kLoopForever = 0xFFFFFFFFu;

} // namespace ovi
