// File input, and output through the kit's output file.
#include "music/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>

#include <sys/stat.h>

#include "ovi/os.h"
#include "platform/files/output_file.h"

namespace music {

namespace {

// Takes the text from errno as it stands at the call, so it belongs right after the C library call
// that failed, before another call can change the value.
std::string why() {
    return std::strerror(errno);
}

[[noreturn]] void tooLarge(const std::string &path, std::uint64_t bytes) {
    throw ToolError(path + ": " + std::to_string(bytes) + " bytes, more than the console's 8 MB of memory");
}

} // namespace

// Only a regular file above the limit throws; one of exactly kConsoleMemoryBytes passes. A path
// that stat cannot examine, or a device or pipe, returns without complaint.
void refuseLargerThanConsole(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::uint64_t>(st.st_size) > ovi::kConsoleMemoryBytes)
        tooLarge(path, static_cast<std::uint64_t>(st.st_size));
}

// A regular file's size is known before the read; a device or pipe (/dev/zero) is read until it
// has given more than the console could hold, and no further.
std::vector<std::uint8_t> readFile(const std::string &path) {
    // Closes the file on every way out, the throws included. A failed fopen leaves a null pointer,
    // for which unique_ptr does not call fclose.
    std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f)
        throw ToolError(path + ": cannot open: " + why());
    // Asks the open handle rather than the path, so the size belongs to the very file being read.
    struct stat st;
    if (fstat(fileno(f.get()), &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::uint64_t>(st.st_size) > ovi::kConsoleMemoryBytes)
        tooLarge(path, static_cast<std::uint64_t>(st.st_size));
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[65536];
    size_t n;
    // One byte more than the console holds is enough to know.
    while ((n = std::fread(buffer, 1, std::min(sizeof buffer, ovi::kConsoleMemoryBytes + 1 - data.size()),
                           f.get())) > 0) {
        data.insert(data.end(), buffer, buffer + n);
        // Keeps data.size() within the limit whenever the loop condition runs, so the subtraction
        // there cannot wrap. With exactly the limit stored, the next request is for 1 byte:
        // getting it throws, getting 0 ends the loop.
        if (data.size() > ovi::kConsoleMemoryBytes)
            tooLarge(path, data.size());
    }
    // fread returns 0 at the end of the file and on an error alike; without this test a partly
    // read file would be returned as whole.
    if (std::ferror(f.get()))
        throw ToolError(path + ": cannot read: " + why());
    return data;
}

std::string readText(const std::string &path) {
    std::vector<std::uint8_t> data = readFile(path);
    return std::string(data.begin(), data.end());
}

void writeOutputFile(const std::string &path, std::span<const std::uint8_t> bytes) {
    writeOutputFiles({{path, bytes}});
}

void writeOutputFiles(std::initializer_list<OutputBytes> outputs) {
    // Owns the files through pointers, so the addresses kept in `all` stay valid while this vector
    // grows.
    std::vector<std::unique_ptr<files::OutputFile>> open;
    std::vector<files::OutputFile *> all;
    for (const OutputBytes &o : outputs) {
        open.push_back(std::make_unique<files::OutputFile>(o.path));
        files::OutputFile &out = *open.back();
        // Every output is written before the first commit, so a throw here means commit_all has
        // not run for any of them.
        if (!out.open() || !out.write(o.bytes.data(), o.bytes.size()))
            throw ToolError(o.path + ": cannot write: " + std::strerror(out.error()));
        all.push_back(&out);
    }
    files::OutputFile *failed = nullptr;
    if (files::commit_all(all, failed) != files::OutputStatus::ok) {
        // `all` was filled in the order of `outputs`, so a position in one is the position in the
        // other: if `failed` is all[1], the message names the second path.
        const std::string &path = (outputs.begin() + (std::find(all.begin(), all.end(), failed) - all.begin()))->path;
        throw ToolError(path + ": cannot write: " + std::strerror(failed->error()));
    }
}

} // namespace music
