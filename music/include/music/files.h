// Whole-file reading and all-or-nothing writing for the music tools.
#pragma once

#include <cstdint>
#include <functional>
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

// Writes bytes to path through a temporary file in the same folder that is renamed into place
// only when everything (close included) succeeded; on failure nothing is left behind.
void writeFileAtomic(const std::string &path, std::span<const std::uint8_t> bytes);
// The same for writers that produce the temporary file themselves (e.g. through a library):
// `write` receives the temporary path and throws ToolError on failure.
void replaceAtomic(const std::string &path, const std::function<void(const std::string &tmp)> &write);

} // namespace music
