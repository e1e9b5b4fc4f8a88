// Writing 8-bit RGB pictures as PNG files (libpng), through the kit's output-file helper.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace files {

// Writes `rgb` (rows of width*3 bytes, top row first) to `path` through a temporary file in the
// same folder that replaces `path` only once complete. False with a message naming the file in
// `error` on failure.
bool write_png(const std::string &path, int width, int height, const std::vector<std::uint8_t> &rgb,
               std::string &error);

} // namespace files
