// WAV output written directly (16-bit stereo PCM), WAV input through libsndfile.
#include "music/wav.h"
#include "music/files.h"

#include "platform/files/output_file.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace music {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;

void put32(std::uint8_t *p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void put16(std::uint8_t *p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// The canonical 44-byte header of 16-bit stereo PCM. A stream whose length is not known yet (a
// pipe) gets the largest sizes, which players read as "until the data ends".
std::array<std::uint8_t, kHeaderBytes> wavHeader(std::uint32_t rate, std::uint64_t dataBytes) {
    const std::uint32_t data =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes, 0xFFFFFFFFu - (kHeaderBytes - 8)));
    std::array<std::uint8_t, kHeaderBytes> h{};
    std::memcpy(&h[0], "RIFF", 4);
    put32(&h[4], data + kHeaderBytes - 8);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    put32(&h[16], 16);
    put16(&h[20], 1); // PCM
    put16(&h[22], 2); // channels
    put32(&h[24], rate);
    put32(&h[28], rate * 4);
    put16(&h[32], 4); // bytes per frame
    put16(&h[34], 16);
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], data);
    return h;
}

} // namespace

void streamWav(
    const std::string &path, std::uint32_t rate,
    const std::function<void(const std::function<void(const std::int16_t *, std::size_t)> &)> &produce) {
    files::OutputFile out(path);
    if (!out.open())
        throw ToolError(path + ": cannot write: " + std::strerror(out.error()));
    auto header = wavHeader(rate, UINT64_MAX);
    bool ok = out.write(header.data(), header.size());
    std::uint64_t dataBytes = 0;
    std::vector<std::uint8_t> block;
    produce([&](const std::int16_t *samples, std::size_t frames) {
        block.resize(frames * 4);
        for (std::size_t i = 0; i < frames * 2; ++i)
            put16(&block[i * 2], static_cast<std::uint16_t>(samples[i]));
        ok = ok && out.write(block.data(), block.size());
        dataBytes += block.size();
    });
    // A file (or a seekable device) gets the real sizes; a pipe keeps the streaming header.
    if (ok && std::fseek(out.stream(), 0, SEEK_SET) == 0) {
        header = wavHeader(rate, dataBytes);
        ok = out.write(header.data(), header.size());
    }
    if (!ok || out.commit() != files::OutputStatus::ok)
        throw ToolError(path + ": cannot write: " + std::strerror(out.error()));
}

void writeWav(const std::string &path, const std::vector<std::int16_t> &interleaved, std::uint32_t rate) {
    streamWav(path, rate, [&](const auto &write) { write(interleaved.data(), interleaved.size() / 2); });
}

std::vector<std::int16_t> readWav(const std::string &path, std::uint32_t &rate, int &channels) {
    SF_INFO info{};
    SNDFILE *f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f)
        throw ToolError(path + ": cannot read as a sound file: " + sf_strerror(nullptr));
    std::vector<std::int16_t> samples(static_cast<size_t>(info.frames) * info.channels);
    sf_count_t got = sf_readf_short(f, samples.data(), info.frames);
    sf_close(f);
    if (got != info.frames)
        throw ToolError(path + ": cannot read all samples");
    rate = static_cast<std::uint32_t>(info.samplerate);
    channels = info.channels;
    return samples;
}

} // namespace music
