// WAV output through libsndfile.
#include "music/wav.h"
#include "music/files.h"

#include <sndfile.h>

namespace music {

void writeWav(const std::string &path, const std::vector<std::int16_t> &interleaved, std::uint32_t rate) {
    replaceAtomic(path, [&](const std::string &tmp) {
        SF_INFO info{};
        info.samplerate = static_cast<int>(rate);
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE *f = sf_open(tmp.c_str(), SFM_WRITE, &info);
        if (!f)
            throw ToolError(path + ": cannot write: " + sf_strerror(nullptr));
        sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / 2);
        bool ok = sf_writef_short(f, interleaved.data(), frames) == frames;
        std::string reason = ok ? "" : sf_strerror(f);
        if (sf_close(f) != 0 && ok) {
            ok = false;
            reason = "closing failed";
        }
        if (!ok)
            throw ToolError(path + ": cannot write: " + reason);
    });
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
