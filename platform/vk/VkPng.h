// Writing 8-bit RGB pictures as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes `rgb` (rows of width*3 bytes, top row first) to `path` through a temporary file in the
// same folder that replaces `path` only once complete. False with a message in `error` on failure.
bool vkWritePng(const std::string &path, int width, int height, const std::vector<uint8_t> &rgb,
                std::string &error);
