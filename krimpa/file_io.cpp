#include "krimpa/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krimpa {

namespace {

// A stream has no size to allocate for: it is gathered in blocks and then copied into place.
ReadStatus read_stream(FILE *file, std::uint64_t max_size, FileBytes &data) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[1 << 16];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) {
        if (bytes.size() + n > max_size)
            return ReadStatus::too_large;
        bytes.insert(bytes.end(), block, block + n);
    }
    if (std::ferror(file))
        return ReadStatus::read_error;
    if (!data.allocate(bytes.size()))
        throw std::bad_alloc();
    std::copy(bytes.begin(), bytes.end(), data.data());
    return ReadStatus::ok;
}

using File = std::unique_ptr<FILE, int (*)(FILE *)>;

// Opens an input for reading and tells what it is. A directory opens fine on some systems and
// then reports a meaningless size, so it is refused here.
ReadStatus open_input(const std::string &path, File &file, struct stat &st) {
    file = File(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return ReadStatus::open_error;
    if (fstat(fileno(file.get()), &st) != 0 || S_ISDIR(st.st_mode))
        return ReadStatus::read_error;
    return ReadStatus::ok;
}

} // namespace

ReadStatus read_head(const std::string &path, std::uint8_t *head, std::size_t size, std::size_t &got,
                     std::uint64_t &file_size) {
    File file(nullptr, &std::fclose);
    struct stat st;
    if (const ReadStatus status = open_input(path, file, st); status != ReadStatus::ok)
        return status;
    file_size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : UINT64_MAX;
    got = std::fread(head, 1, size, file.get());
    return std::ferror(file.get()) ? ReadStatus::read_error : ReadStatus::ok;
}

ReadStatus read_whole_file(const std::string &path, std::uint64_t max_size, FileBytes &data) {
    File file(nullptr, &std::fclose);
    struct stat st;
    if (const ReadStatus status = open_input(path, file, st); status != ReadStatus::ok)
        return status;
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
        return read_stream(file.get(), max_size, data);
    // tests/krimpa/test_cli.cpp "a device without a size": /dev/zero seeks to 0 and would give an
    // empty container.
    if (!S_ISREG(st.st_mode))
        return ReadStatus::read_error;
    if (fseeko(file.get(), 0, SEEK_END) != 0)
        return ReadStatus::read_error;
    const off_t size = ftello(file.get());
    if (size < 0 || fseeko(file.get(), 0, SEEK_SET) != 0)
        return ReadStatus::read_error;
    if (static_cast<std::uint64_t>(size) > max_size)
        return ReadStatus::too_large;
    if (!data.allocate(static_cast<std::size_t>(size)))
        throw std::bad_alloc();
    if (std::fread(data.data(), 1, data.size, file.get()) != data.size)
        return ReadStatus::read_error;
    return ReadStatus::ok;
}

FileBytes::~FileBytes() {
    if (mapped_ > 0)
        munmap(bytes_, mapped_);
}

bool FileBytes::allocate(std::size_t n) {
    size = n;
    if (n == 0)
        return true;
    void *p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED)
        return false;
    bytes_ = static_cast<std::uint8_t *>(p);
    mapped_ = n;
    return true;
}

std::string compressed_name(const std::string &input) {
    const std::size_t slash = input.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    // A '.' that starts the name marks a hidden file (and "." and ".." are folders), not a cut point.
    const std::size_t dot = input.find('.', input.find_first_not_of('.', name));
    return input.substr(0, dot) + ".szp";
}

std::string decompressed_name(const std::string &input) {
    const std::size_t slash = input.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = input.rfind('.');
    // A dot that begins the file name marks a hidden file, not an extension.
    if (dot == std::string::npos || dot <= name)
        return input + ".bin";
    return input.substr(0, dot) + ".bin";
}

} // namespace krimpa
