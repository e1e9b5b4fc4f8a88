// Reading a whole input file, and the output names made from the input's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace krimpa {

enum class ReadStatus { ok, open_error, read_error, too_large };

// A whole file in memory. The buffer is not zeroed before the read fills it: for inputs of many
// megabytes that pass over fresh memory costs as much as a good part of the compression.
// The pages are mapped in one step rather than one fault at a time as the read reaches them.
class FileBytes {
public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    bool allocate(std::size_t n);
    std::uint8_t *data() { return bytes_; }
    const std::uint8_t *data() const { return bytes_; }
    std::size_t size = 0;

private:
    std::uint8_t *bytes_ = nullptr;
    std::size_t mapped_ = 0;
};

// Reads the whole file. A regular file is read to the size it reports; a pipe is read as a stream to
// its end. A file that cannot be read to the size it reported (a short read, a directory) is a read
// error, and so is a device: it reports no size, and one like /dev/zero never ends. More than
// max_size bytes is too_large.
ReadStatus read_whole_file(const std::string &path, std::uint64_t max_size, FileBytes &data);

// Reads up to `size` bytes from the start of the file into `head` (`got` of them) and gives the
// file's size (UINT64_MAX when it is not a regular file and so has none).
ReadStatus read_head(const std::string &path, std::uint8_t *head, std::size_t size, std::size_t &got,
                     std::uint64_t &file_size);

// "music.bin" -> "music.szp": the file name cut at its first '.' (folder names keep theirs), except a
// '.' that starts the file name: ".music.bin" -> ".music.szp", ".hidden" -> ".hidden.szp".
std::string compressed_name(const std::string &input);

// "music.szp" -> "music.bin": the last extension of the file name replaced (or ".bin" appended).
std::string decompressed_name(const std::string &input);

} // namespace krimpa
