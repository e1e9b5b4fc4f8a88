// Writing rendered audio as a 16-bit stereo WAV file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace music {

// Written the kit's way (see platform/files/output_file.h); failures throw ToolError.
void writeWav(const std::string &path, const std::vector<std::int16_t> &interleaved, std::uint32_t rate);
// Streams rendered audio into a 16-bit stereo WAV file; a regular file appears at `path` only when
// `produce` has returned and the file is complete. `produce` receives the block writer.
void streamWav(
    const std::string &path, std::uint32_t rate,
    const std::function<void(const std::function<void(const std::int16_t *, std::size_t)> &)> &produce);
// Reads a WAV (or any sound file) as interleaved 16-bit samples; for tests and tools.
std::vector<std::int16_t> readWav(const std::string &path, std::uint32_t &rate, int &channels);

} // namespace music
