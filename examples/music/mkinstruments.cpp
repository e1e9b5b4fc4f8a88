// Writes the example instruments as mono 16-bit WAV files at 32000 Hz into the given folder.
//
// Pitched waves loop over exactly one second that holds a whole number of periods, so the loop
// joins without a click and the pitch is that number in Hz. Drums are single decaying hits.
// Noise comes from a fixed linear congruential generator, so every run writes the same files.
#include "platform/files/output_file.h"
#include "platform/files/usage.h"

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 32000;
constexpr double kPi = 3.14159265358979323846;

std::uint32_t noiseState = 12345;
double noise() {
    noiseState = noiseState * 1664525u + 1013904223u;
    return static_cast<double>(noiseState >> 8) / (1 << 23) - 1.0;
}

// One second of a periodic wave: `cycles` periods of shape(phase 0..1).
std::vector<double> periodic(int cycles, const std::function<double(double)> &shape) {
    std::vector<double> w(kRate);
    for (int i = 0; i < kRate; i++)
        w[i] = shape(std::fmod(static_cast<double>(i) * cycles / kRate, 1.0));
    return w;
}

// Sum of the first `harmonics` partials with amplitudes amp(k).
std::function<double(double)> partials(int harmonics, const std::function<double(int)> &amp) {
    return [=](double phase) {
        double v = 0;
        for (int k = 1; k <= harmonics; k++)
            v += amp(k) * std::sin(2 * kPi * k * phase);
        return v;
    };
}

std::vector<double> hit(double seconds, const std::function<double(double t)> &sample) {
    std::vector<double> w(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < w.size(); i++)
        w[i] = sample(static_cast<double>(i) / kRate);
    return w;
}

bool write(const std::string &path, const std::vector<double> &wave, double peak) {
    double max = 1e-9;
    for (double v : wave)
        max = std::max(max, std::fabs(v));
    std::vector<short> pcm(wave.size());
    for (size_t i = 0; i < wave.size(); i++)
        pcm[i] = static_cast<short>(std::lround(wave[i] / max * peak * 32767));
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // libsndfile writes (and seeks back to finish the header) on the output's descriptor; the output
    // file then syncs it and moves it into place.
    files::OutputFile out(path);
    SNDFILE *f = out.open() ? sf_open_fd(fileno(out.stream()), SFM_WRITE, &info, SF_FALSE) : nullptr;
    if (!f) {
        std::fprintf(stderr, "mkinstruments: %s: cannot write: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    bool ok = sf_writef_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size())) ==
              static_cast<sf_count_t>(pcm.size());
    ok = sf_close(f) == 0 && ok;
    ok = out.commit(ok) == files::OutputStatus::ok;
    if (!ok)
        std::fprintf(stderr, "mkinstruments: %s: cannot write\n", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2 || cli::asks_for_help(argc, argv))
        return cli::usage(
            "usage: mkinstruments FOLDER\n  writes the example instruments' WAV files into FOLDER\n",
            cli::asks_for_help(argc, argv));
    std::string dir = std::string(argv[1]) + "/";
    bool ok = true;
    // 523 Hz (C5): a bright lead with falling partials; 131 Hz (C3): a hollow bass of odd partials.
    ok &= write(dir + "lead.wav", periodic(523, partials(8, [](int k) { return 1.0 / k; })), 0.8);
    ok &=
        write(dir + "bass.wav", periodic(131, partials(9, [](int k) { return k % 2 ? 1.0 / k : 0.0; })), 0.8);
    // A soft pad: fundamental and fifth-above octave, slightly uneven.
    ok &= write(dir + "pad.wav",
                periodic(523, partials(3, [](int k) { return k == 1   ? 1.0
                                                             : k == 3 ? 0.3
                                                                      : 0.1; })), 0.7);
    ok &= write(dir + "kick.wav",
                hit(0.35,
                    [](double t) {
                        double f = 50 + 120 * std::exp(-t * 30);
                        return std::sin(2 * kPi * f * t) * std::exp(-t * 9);
                    }),
                0.9);
    ok &= write(
        dir + "snare.wav",
        hit(0.25,
            [](double t) { return (0.6 * noise() + 0.4 * std::sin(2 * kPi * 190 * t)) * std::exp(-t * 18); }),
        0.8);
    ok &= write(dir + "hat.wav", hit(0.08, [](double t) { return noise() * std::exp(-t * 60); }), 0.5);
    // A pure sine of 500 Hz, for checking tuning by ear or by measurement.
    ok &= write(dir + "sine.wav", periodic(500, [](double p) { return std::sin(2 * kPi * p); }), 0.8);
    return ok ? 0 : 1;
}
