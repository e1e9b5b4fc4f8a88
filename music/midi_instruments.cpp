// SoundFont zones as the sequencer plays them: resampled waves for the bank, and volume envelopes
// in the song's envelope table.
#include "midi_instruments.h"
#include "music/files.h"

#include <algorithm>
#include <cmath>
#include <samplerate.h>

namespace music::midi {

namespace {

std::vector<float> resample(const std::vector<float> &in, double ratio) {
    std::vector<float> out(static_cast<size_t>(std::ceil(in.size() * ratio)) + 16);
    SRC_DATA d{};
    d.data_in = in.data();
    d.input_frames = static_cast<long>(in.size());
    d.data_out = out.data();
    d.output_frames = static_cast<long>(out.size());
    d.src_ratio = ratio;
    int err = src_simple(&d, SRC_SINC_MEDIUM_QUALITY, 1);
    if (err != 0)
        throw ToolError(std::string("cannot resample a sample: ") + src_strerror(err));
    out.resize(static_cast<size_t>(d.output_frames_gen));
    return out;
}

std::int16_t toPcm(float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v * 32768.0f, -32768.0f, 32767.0f)));
}

// Time for a level that falls linearly in decibels (the SoundFont's decay and release) from 1 to
// `floor` over `seconds`, as the straight amplitude ramp of the sequencer's envelope. The ramp
// passes the level three quarters of the way down (-12 dB for a release) when the curve does: a
// ramp matched at the halfway level ends its tails audibly sooner than the curve, one matched
// lower holds them too loud for too long (bench/midi.sh compares both ways against a desktop
// synthesizer; this point gave the closest lengths and onsets).
double linearFall(double seconds, double floorDb, double floor) {
    if (seconds <= 0 || floorDb >= 0)
        return 0;
    constexpr double kLeft = 0.25; // of the fall, where ramp and curve meet
    double level = floor + kLeft * (1 - floor);
    double at = seconds * (20 * std::log10(level)) / floorDb;
    return at / (1 - kLeft);
}

// The SoundFont measures a decay or release as the time of a 100 dB fall.
constexpr double kFullFallDb = -100;

} // namespace

music::BankWave makeWave(const Zone &zone, double highestNote, std::uint32_t rate, bool adpcm) {
    music::BankWave w;
    w.adpcm = adpcm;
    std::vector<float> in(zone.pcm.size());
    for (size_t i = 0; i < in.size(); i++)
        in[i] = zone.pcm[i] / 32768.0f;
    double ratio = zone.rate > rate ? static_cast<double>(rate) / zone.rate : 1.0;
    std::vector<std::int16_t> out;
    if (zone.loop) {
        // The loop must stay a whole number of samples: the ratio is nudged so that it is, and the
        // loop body is taken from a second pass over the repeated loop so that its ends meet.
        std::uint32_t length = zone.loopEnd - zone.loopStart;
        long newLength = std::max(1L, std::lround(length * ratio));
        ratio = static_cast<double>(newLength) / length;
        std::vector<float> repeated(in.begin(), in.begin() + zone.loopEnd);
        size_t passes = std::max<size_t>(4, 2048 / length + 3);
        for (size_t p = 0; p < passes; p++)
            repeated.insert(repeated.end(), in.begin() + zone.loopStart, in.begin() + zone.loopEnd);
        std::vector<float> r = ratio == 1.0 ? repeated : resample(repeated, ratio);
        size_t start = static_cast<size_t>(std::ceil(zone.loopStart * ratio));
        if (start + 2 * static_cast<size_t>(newLength) > r.size())
            throw ToolError("cannot resample a looped sample");
        for (size_t i = 0; i < start; i++)
            out.push_back(toPcm(r[i]));
        for (size_t i = 0; i < static_cast<size_t>(newLength); i++)
            out.push_back(toPcm(r[start + static_cast<size_t>(newLength) + i]));
        w.loop = true;
        w.loopStart = static_cast<std::uint32_t>(start);
        w.loopEnd = static_cast<std::uint32_t>(start + static_cast<size_t>(newLength));
    } else {
        std::vector<float> r = ratio == 1.0 ? in : resample(in, ratio);
        for (float v : r)
            out.push_back(toPcm(v));
        if (out.empty())
            out.push_back(0);
    }
    w.pcm = std::move(out);
    // The player plays a wave at most at twice its natural rate. A wave that must go higher is
    // declared an octave (or more) higher with a natural rate to match, which sounds the same.
    double natural = zone.rate * ratio;
    int shift = std::max(0, static_cast<int>(std::ceil(highestNote - zone.rootPitch - 12 + 1e-6)));
    natural *= std::exp2(shift / 12.0);
    w.rate = static_cast<std::uint32_t>(std::lround(natural));
    int root = static_cast<int>(std::lround(zone.rootPitch));
    w.fine = static_cast<int>(std::lround((root - zone.rootPitch) * 100));
    w.root = root + shift;
    if (w.root - 48 > 128)
        throw ToolError("a sample would have to play " + std::to_string(shift) +
                        " semitones above its root, beyond the bank's tuning range");
    return w;
}

Envelope makeEnvelope(const Zone &zone, double ticksPerSec) {
    // Levels: 127 is full; the zone's attenuation scales peak and sustain.
    double peak = 127 * std::min(1.0, zone.gain);
    double sustainDb = 20 * std::log10(std::max(zone.sustain, 1e-6));
    double attack = zone.attack * ticksPerSec;
    double decay = linearFall(zone.decay * sustainDb / kFullFallDb, sustainDb, zone.sustain) * ticksPerSec;
    double release = linearFall(zone.release, kFullFallDb, 0) * ticksPerSec;
    decay += zone.hold * ticksPerSec; // the peak held, folded into a slower start of the decay
    // The speed (ticks per envelope step) is the smallest that fits every time into a byte.
    double longest = std::max({attack, decay, release});
    int speed = std::clamp(static_cast<int>(std::ceil(longest / 255.0)), 1, 255);
    auto units = [&](double ticks) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(ticks / speed), 0L, 255L));
    };
    // Without an attack the note starts at its peak: the player's first envelope step comes only
    // after `speed` frames, and a start at 0 would hold the note silent until then.
    std::uint8_t attackUnits = units(attack);
    Envelope e{};
    e.bytes = {static_cast<std::uint8_t>(speed),
               attackUnits == 0 ? static_cast<std::uint8_t>(std::lround(peak)) : std::uint8_t{0},
               attackUnits,
               static_cast<std::uint8_t>(std::lround(peak)),
               units(decay),
               static_cast<std::uint8_t>(std::lround(peak * zone.sustain)),
               std::max<std::uint8_t>(1, units(release))};
    return e;
}

} // namespace music::midi
