// File input, and output through the kit's output file.
#include "music/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/output_file.h"

namespace music {

namespace {
std::string why() {
    return std::strerror(errno);
}
} // namespace

std::vector<std::uint8_t> readFile(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        throw ToolError(path + ": cannot open: " + why());
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    bool failed = std::ferror(f);
    std::fclose(f);
    if (failed)
        throw ToolError(path + ": cannot read: " + why());
    return data;
}

std::string readText(const std::string &path) {
    std::vector<std::uint8_t> data = readFile(path);
    return std::string(data.begin(), data.end());
}

void writeOutputFile(const std::string &path, std::span<const std::uint8_t> bytes) {
    int error = 0;
    if (files::write_output(path, bytes, error) != files::OutputStatus::ok)
        throw ToolError(path + ": cannot write: " + std::strerror(error));
}

} // namespace music
