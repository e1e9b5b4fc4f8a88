// Writing rendered audio as a 16-bit stereo WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace music {

// Written all or nothing (temporary file renamed into place); failures throw ToolError.
void writeWav(const std::string &path, const std::vector<std::int16_t> &interleaved, std::uint32_t rate);
// Reads a WAV (or any sound file) as interleaved 16-bit samples; for tests and tools.
std::vector<std::int16_t> readWav(const std::string &path, std::uint32_t &rate, int &channels);

} // namespace music
