// Whole-file reading and all-or-nothing writing for the music tools.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace music {

// A fault of a tool run; what() is the whole message, naming the file.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<std::uint8_t> readFile(const std::string &path);
std::string readText(const std::string &path);

// Writes bytes to path the kit's way (see platform/files/output_file.h): a failure throws ToolError
// and leaves an existing file as it was.
void writeOutputFile(const std::string &path, std::span<const std::uint8_t> bytes);

} // namespace music
