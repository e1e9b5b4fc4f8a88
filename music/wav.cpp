// WAV output through libsndfile.
#include "music/wav.h"
#include "music/files.h"

#include <sndfile.h>

namespace music {

void streamWav(
    const std::string &path, std::uint32_t rate,
    const std::function<void(const std::function<void(const std::int16_t *, std::size_t)> &)> &produce) {
    replaceAtomic(path, [&](const std::string &tmp) {
        SF_INFO info{};
        info.samplerate = static_cast<int>(rate);
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE *f = sf_open(tmp.c_str(), SFM_WRITE, &info);
        if (!f)
            throw ToolError(path + ": cannot write: " + sf_strerror(nullptr));
        std::string reason;
        try {
            produce([&](const std::int16_t *samples, std::size_t frames) {
                sf_count_t n = static_cast<sf_count_t>(frames);
                if (reason.empty() && sf_writef_short(f, samples, n) != n)
                    reason = sf_strerror(f);
            });
        } catch (...) {
            sf_close(f);
            throw;
        }
        if (sf_close(f) != 0 && reason.empty())
            reason = "closing failed";
        if (!reason.empty())
            throw ToolError(path + ": cannot write: " + reason);
    });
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
