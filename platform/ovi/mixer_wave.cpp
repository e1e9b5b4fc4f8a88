// Decoding of wave records (PCM or ADPCM, with their loop records) into the mixer's float buffers.
#include "mixer_internal.h"
#include "ovi/adpcm.h"
#include "ovi/memory.h"

#include <cstdio>

namespace ovi::detail {

namespace {

// Maps the s16 range to floats from -1.0 up to just below 1.0.
constexpr f32 kSampleScale = 1.0f / 32768.0f;

// The text in what is itself the format string; a and b fill its placeholders in order, and spare
// arguments are ignored.
[[noreturn]] void badRecord(u32 record, const char *what, u32 a = 0, u32 b = 0) {
    char text[160];
    int used = std::snprintf(text, sizeof text, "wave record at 0x%08X: ", record);
    std::snprintf(text + used, sizeof text - static_cast<size_t>(used), what, a, b);
    stop(text, record);
}

// Samples are stored high byte first; an odd trailing byte is dropped by the halved length.
std::vector<s16> pcmSamples(const DecodedWave &w) {
    std::vector<s16> out(w.length / 2);
    const u8 *p = hostPtr(w.sampleAddress, w.length);
    for (size_t i = 0; i < out.size(); i++)
        out[i] = static_cast<s16>(p[2 * i] << 8 | p[2 * i + 1]);
    return out;
}

std::vector<s16> adpcmSamples(const DecodedWave &w) {
    adpcm::Codebook book = adpcm::readCodebook(w.codebook);
    const u8 *p = hostPtr(w.sampleAddress, w.length);
    return adpcm::decode({p, w.length}, book, w.sampleAddress);
}

// Needs w.samples already set, since the loop end is checked against it.
void readLoop(DecodedWave &w, u32 record) {
    if (w.loopRecord == 0)
        return;
    w.loopStart = rd32(w.loopRecord + kLoopStart);
    w.loopEnd = rd32(w.loopRecord + kLoopEnd);
    w.loopCount = rd32(w.loopRecord + kLoopCount);
    if (w.loopCount == 0)
        return;
    // loopEnd is exclusive. A nonempty loop also keeps the span nonzero, both for the modulo in
    // decodedWave and for the mixer's jump back.
    if (w.loopStart >= w.loopEnd || w.loopEnd > w.samples)
        badRecord(record, "loop %u..%u lies outside the wave", w.loopStart, w.loopEnd);
}

} // namespace

// The header is read again on every call, and the cached decode is reused only while all its
// fields still match.
std::shared_ptr<const DecodedWave> decodedWave(MixerCore &core, u32 record) {
    auto w = std::make_shared<DecodedWave>();
    w->sampleAddress = rd32(record + kWaveSamples);
    w->length = rd32(record + kWaveLength);
    w->kind = rd8(record + kWaveKind);
    w->loopRecord = rd32(record + kWaveLoop);
    w->codebook = w->kind == kWaveAdpcm ? rd32(record + kWaveCodebook) : 0;
    w->rate = rd32(record + kWaveRate);
    if (w->rate == 0)
        w->rate = kDefaultWaveRate;

    auto found = core.waves.find(record);
    if (found != core.waves.end()) {
        const DecodedWave &old = *found->second;
        if (old.sampleAddress == w->sampleAddress && old.length == w->length && old.kind == w->kind &&
            old.loopRecord == w->loopRecord && old.codebook == w->codebook && old.rate == w->rate)
            return found->second;
    }

    std::vector<s16> pcm;
    if (w->kind == kWavePcm16)
        pcm = pcmSamples(*w);
    else if (w->kind == kWaveAdpcm)
        pcm = adpcmSamples(*w);
    else
        badRecord(record, "unknown wave kind %u", w->kind);
    w->samples = static_cast<u32>(pcm.size());
    readLoop(*w, record);

    // One zero before the samples and three after let the four-tap interpolation read past both
    // ends, so sample i sits at index i + 1.
    w->linear.assign(w->samples + 4, 0.0f);
    for (u32 i = 0; i < w->samples; i++)
        w->linear[i + 1] = pcm[i] * kSampleScale;
    if (w->loopCount != 0) {
        w->looped.assign(w->linear.begin(), w->linear.begin() + 1 + w->loopEnd);
        u32 span = w->loopEnd - w->loopStart;
        // The three samples after loopEnd continue from the loop start, wrapping in short loops:
        // with loop 10..12 they are samples 10, 11, 10.
        for (u32 t = 0; t < 3; t++)
            w->looped.push_back(pcm[w->loopStart + t % span] * kSampleScale);
    }
    // Replaces an outdated entry; holders of the old pointer keep its buffers alive.
    core.waves[record] = w;
    return w;
}

} // namespace ovi::detail
