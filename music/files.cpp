// File input and all-or-nothing output.
#include "music/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

void replaceAtomic(const std::string &path, const std::function<void(const std::string &tmp)> &write) {
    std::string tmp = path + ".tmpXXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0)
        throw ToolError(path + ": cannot create a temporary file beside it: " + why());
    close(fd);
    try {
        write(tmp);
    } catch (...) {
        unlink(tmp.c_str());
        throw;
    }
    // mkstemp makes the file private; outputs get the usual permissions.
    mode_t mask = umask(0);
    umask(mask);
    chmod(tmp.c_str(), 0666 & ~mask);
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string reason = why();
        unlink(tmp.c_str());
        throw ToolError(path + ": cannot write: " + reason);
    }
}

void writeFileAtomic(const std::string &path, std::span<const std::uint8_t> bytes) {
    replaceAtomic(path, [&](const std::string &tmp) {
        FILE *f = std::fopen(tmp.c_str(), "wb");
        if (!f)
            throw ToolError(path + ": cannot write: " + why());
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        ok = std::fflush(f) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
        if (!ok)
            throw ToolError(path + ": cannot write: " + why());
    });
}

} // namespace music
