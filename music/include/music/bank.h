// kivbank's core: a manifest of WAV files to a pointer bank and its sample data block.
//
// Manifest: one wave per line, wave numbers 0, 1, 2, ... in line order:
//   FILE [root=NOTE] [fine=HUNDREDTHS] [loop=START-END | loop=all] [loops=N] [encoding=pcm|adpcm]
// FILE is relative to the manifest's folder; ';' starts a comment.
#pragma once

#include "music/asm.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace music {

struct BankWave {
    std::string file;
    int root = 60; // note played at the file's own rate
    int fine = 0;  // hundredths of a semitone, -128..127
    bool loop = false;
    bool loopAll = false;                     // the loop is the whole wave
    std::uint32_t loopStart = 0, loopEnd = 0; // in samples; end exclusive
    std::uint32_t loopCount = 0xFFFFFFFFu;    // jumps back; all ones = for ever
    bool adpcm = false;
    std::uint32_t rate = 32000;
    std::vector<std::int16_t> pcm; // mono
};

struct BankFiles {
    Bytes bank;
    Bytes samples;
};

// Receives warnings about inputs that are used although they are damaged (a truncated WAV file).
using Warn = std::function<void(const std::string &)>;

// Reads the manifest and every WAV file it lists (mixed down to mono, any rate and sample width).
// A WAV file larger than the console's memory is refused before it is read.
std::vector<BankWave> readManifest(const std::string &text, const std::string &manifestPath,
                                   const Warn &warn = {});
// Lays out the pointer bank (header, tuning, fine-tune and wave tables, wave and loop records,
// codebooks) and the sample data block.
BankFiles buildBank(const std::vector<BankWave> &waves);

} // namespace music
