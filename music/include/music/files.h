// Whole-file reading and all-or-nothing writing for the music tools.
#pragma once

#include <cstdint>
#include <initializer_list>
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

// The whole file; more than the console's memory is refused before it is read whole
// ("FILE: N bytes, more than the console's 8 MB of memory").
std::vector<std::uint8_t> readFile(const std::string &path);
// The same refusal for a file read by others (a WAV file through the sound file library).
void refuseLargerThanConsole(const std::string &path);
std::string readText(const std::string &path);

// Writes bytes to path the kit's way (see platform/files/output_file.h): a failure throws ToolError
// and leaves an existing file as it was.
void writeOutputFile(const std::string &path, std::span<const std::uint8_t> bytes);

struct OutputBytes {
    std::string path;
    std::span<const std::uint8_t> bytes;
};
// Outputs that belong together, all or nothing: none replaces its file unless every one of them
// was written completely.
void writeOutputFiles(std::initializer_list<OutputBytes> outputs);

} // namespace music
