// Test helpers: temporary files, sine banks, rendering, and spectral and level measurements.
#include "music_support.h"
#include "music/files.h"

#include <cmath>
#include <complex>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace musictest {

void TempDir::write(const std::string &name, const std::string &text) const {
    // The span views the string's bytes in place, without the terminating zero.
    music::writeOutputFile(path(name),
                           std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()));
}

void TempDir::write(const std::string &name, const music::Bytes &bytes) const {
    music::writeOutputFile(path(name), bytes);
}

// True for a directory as well as for a file.
bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

music::BankWave sineWave(int root, int fine, bool adpcm) {
    music::BankWave w;
    w.root = root;
    w.fine = fine;
    w.adpcm = adpcm;
    w.loop = true;
    w.pcm.resize(32000);
    // 500 Hz at 32000 Hz is 64 samples a period, so the loop holds 500 whole periods and sample
    // 32000 would equal sample 0: the loop joins without a step.
    for (size_t i = 0; i < w.pcm.size(); i++)
        w.pcm[i] = static_cast<std::int16_t>(std::lround(20000 * std::sin(2 * M_PI * 500 * i / 32000.0)));
    w.loopStart = 0;
    w.loopEnd = 32000;
    return w;
}

music::BankWave noiseHit() {
    music::BankWave w;
    std::uint32_t state = 1;
    w.pcm.resize(4000);
    for (size_t i = 0; i < w.pcm.size(); i++) {
        // Unsigned arithmetic wraps modulo 2^32 here, and the fixed seed gives the same sequence
        // in each run.
        state = state * 1664525u + 1013904223u;
        double v = (static_cast<double>(state >> 8) / (1 << 23) - 1.0) * std::exp(-i / 800.0);
        w.pcm[i] = static_cast<std::int16_t>(v * 20000);
    }
    return w;
}

// The returned options hold paths inside `dir`, so it must outlive their use. An empty source
// writes no file and leaves its option at the default.
music::RenderOptions prepare(const TempDir &dir, const std::vector<music::BankWave> &waves,
                             const std::string &songSource, const std::string &effectsSource) {
    music::BankFiles bank = music::buildBank(waves);
    dir.write("test.bank", bank.bank);
    dir.write("test.samples", bank.samples);
    music::RenderOptions o;
    o.bank = dir.path("test.bank");
    o.samples = dir.path("test.samples");
    if (!songSource.empty()) {
        dir.write("test.song", music::assemble(songSource, "test.kas").bytes);
        o.song = dir.path("test.song");
    }
    if (!effectsSource.empty()) {
        dir.write("test.fx", music::assemble(effectsSource, "test-fx.kas").bytes);
        o.effects = dir.path("test.fx");
    }
    return o;
}

std::vector<double> mono(const std::vector<std::int16_t> &stereo, size_t from, size_t count) {
    std::vector<double> out(count);
    // Tests the index of the right sample, so a trailing half frame is not read. Frames past the
    // end stay 0, and the result still has `count` entries.
    for (size_t i = 0; i < count && 2 * (from + i) + 1 < stereo.size(); i++)
        out[i] = (stereo[2 * (from + i)] + stereo[2 * (from + i) + 1]) / 2.0;
    return out;
}

namespace {
// In-place radix-2 transform; the size is a power of two.
void fft(std::vector<std::complex<double>> &a) {
    size_t n = a.size();
    // Bit-reversal order: j counts along with i but carries from the top bit down. For n = 8 it
    // runs 0, 4, 2, 6, 1, 5, 3, 7.
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swaps a pair once; without this test the second visit would undo the first.
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> step = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < len / 2; k++, w *= step) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}
} // namespace

double peakFrequency(const std::vector<double> &signal, double rate) {
    size_t n = 1;
    // fft() needs a power of two, so of 10000 samples the first 8192 are used. At least four
    // samples are needed for the peak bin to have both neighbours.
    while (n * 2 <= signal.size())
        n *= 2;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; i++)
        a[i] = signal[i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / (n - 1)));
    fft(a);
    size_t best = 1;
    // Leaves out bin 0, the constant part, and stops at n / 2 - 2, so that best + 1 is still in
    // the lower half of the spectrum.
    for (size_t k = 1; k < n / 2 - 1; k++)
        if (std::abs(a[k]) > std::abs(a[best]))
            best = k;
    // A parabola through the log magnitudes of the peak bin and its neighbours.
    double l = std::log(std::abs(a[best - 1]) + 1e-12), c = std::log(std::abs(a[best]) + 1e-12),
           r = std::log(std::abs(a[best + 1]) + 1e-12);
    // The offset of the parabola's top from the peak bin: equal neighbours give 0, and l = 1, c =
    // 3, r = 2 gives 1/6 of a bin to the right.
    double shift = 0.5 * (l - r) / (l - 2 * c + r);
    return (static_cast<double>(best) + shift) * rate / static_cast<double>(n);
}

double rms(const std::vector<std::int16_t> &stereo, int channel, size_t from, size_t count) {
    double sum = 0;
    size_t used = 0;
    // `used` counts the frames that exist, so a range reaching past the end is averaged over those
    // alone, and an empty one gives 0.
    for (size_t i = from; i < from + count && 2 * i + 1 < stereo.size(); i++, used++)
        sum += static_cast<double>(stereo[2 * i + channel]) * stereo[2 * i + channel];
    return used ? std::sqrt(sum / static_cast<double>(used)) : 0;
}

} // namespace musictest
