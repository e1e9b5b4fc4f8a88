// Helpers of the music tool tests: temporary folders, test banks, rendering sources, measuring audio.
#pragma once

#include "music/asm.h"
#include "music/bank.h"
#include "music/render.h"
#include "tests/support/temp_dir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace musictest {

// A fresh folder under /tmp, removed with everything in it at the end of the test.
class TempDir : public sb::TempDir {
public:
    TempDir() : sb::TempDir("music-test") {}
    void write(const std::string &name, const std::string &text) const;
    void write(const std::string &name, const music::Bytes &bytes) const;
};

bool exists(const std::string &path);

// One second of a 500 Hz sine at 32000 Hz, looped for ever (a whole number of periods).
music::BankWave sineWave(int root = 60, int fine = 0, bool adpcm = false);
// A short decaying noise hit without a loop.
music::BankWave noiseHit();

// Writes bank, samples and the assembled source into `dir` and returns options that play them.
music::RenderOptions prepare(const TempDir &dir, const std::vector<music::BankWave> &waves,
                             const std::string &songSource, const std::string &effectsSource = "");

// Mono mix (left + right) / 2 of interleaved samples, from frame `from` for `count` frames.
std::vector<double> mono(const std::vector<std::int16_t> &stereo, size_t from, size_t count);
// Frequency of the strongest spectral peak (Hann window, interpolated between bins).
double peakFrequency(const std::vector<double> &signal, double rate);
// Root mean square of one channel (0 left, 1 right) over [from, from + count) frames.
double rms(const std::vector<std::int16_t> &stereo, int channel, size_t from, size_t count);

} // namespace musictest
