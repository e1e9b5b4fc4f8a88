// The synthesizer's 4-bit ADPCM: encoder (for the bank builder) and decoder (for the mixer).
//
// Sample data is a run of 9-byte frames of 16 samples each:
//   byte 0      high 4 bits: shift (0 to 15); low 4 bits: predictor index into the codebook
//   bytes 1..8  16 signed 4-bit residuals (-8 to 7), high nibble first
// Each sample is decoded from the two before it (both 0 before the first sample of a wave, and
// carried over from frame to frame) with the frame's predictor (c1, c2):
//   prediction = (c1 * s[n-1] + c2 * s[n-2]) >> 11        (64-bit arithmetic shift)
//   s[n]       = clamp(prediction + (residual << shift), -32768, 32767)
// The codebook's layout in console memory is described in ovi/mixer.h.
#pragma once

#include "ovi/types.h"

#include <span>
#include <vector>

namespace ovi::adpcm {

constexpr u32 kFrameBytes = 9;
constexpr u32 kFrameSamples = 16;
constexpr u32 kMaxPredictors = 16;

struct Predictor {
    s16 c1; // weight of the previous sample, in units of 1/2048
    s16 c2; // weight of the sample before it
};
using Codebook = std::vector<Predictor>;

// A codebook of at most kMaxPredictors predictors suited to the given samples.
Codebook makeCodebook(std::span<const s16> pcm);
// Encodes the samples into frames (the last frame padded with silence). The encoder follows the
// decoder's own history, so errors do not add up from frame to frame.
std::vector<u8> encode(std::span<const s16> pcm, const Codebook &book);
// Decodes whole frames (frames.size() / kFrameBytes of them). A predictor index beyond the codebook
// stops (ovi::stop) naming `address`, the console address of the frames.
std::vector<s16> decode(std::span<const u8> frames, const Codebook &book, u32 address = 0);

// The codebook as big-endian bytes laid out for console memory, and read back from there (checked:
// a count of 0 or above kMaxPredictors stops naming the address).
std::vector<u8> codebookBytes(const Codebook &book);
Codebook readCodebook(u32 address);

} // namespace ovi::adpcm
