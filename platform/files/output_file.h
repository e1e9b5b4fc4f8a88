// Writing an output file the one way every program of the kit does it.
//
// A symbolic link is followed, so the link stays a link and its target gets the new contents.
// Anything that is not a regular file (a device, a fifo) is written straight into: it cannot be
// replaced by a rename, and replacing a device node with a plain file would be worse than a
// failed write. A regular file is written to a temporary file beside it that takes the old file's
// mode and owner (a new file gets the usual mode), is synced, and is renamed over it only when
// everything succeeded; on any failure the old file is left as it was and the temporary removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

namespace files {

enum class Existing {
    replace, // an existing file is replaced
    keep,    // an existing name of any kind is never touched; the result is then `exists`
};

enum class OutputStatus { ok, open_error, write_error, exists };

class OutputFile {
public:
    explicit OutputFile(std::string path, Existing existing = Existing::replace);
    // An output that was not committed is discarded: its temporary file is removed.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Prepares the output; on failure status() says why (open_error or exists) and error() the
    // system's reason. Done before the work that makes the data, so a bad name fails early.
    bool open();
    // The stream to write to, valid between open() and commit().
    std::FILE *stream() const { return fp_; }
    bool write(const void *data, std::size_t size);
    // Flushes, syncs and moves the output into place. `filled` false (the producer failed) discards.
    OutputStatus commit(bool filled = true);

    OutputStatus status() const { return status_; }
    // errno of the failure, 0 when none was given.
    int error() const { return error_; }
    // The file really written, after links.
    const std::string &target() const { return target_; }

private:
    bool fail(OutputStatus status, int error);
    void discard();

    std::string path_;
    Existing existing_;
    std::string target_;
    std::string temp_;
    std::FILE *fp_ = nullptr;
    bool in_place_ = false;
    OutputStatus status_ = OutputStatus::ok;
    int error_ = 0;
};

// The whole cycle in one call: open, `fill` the stream (false when it could not make its data),
// commit. `error` receives errno of a failure.
OutputStatus write_output(const std::string &path, const std::function<bool(std::FILE *)> &fill, int &error,
                          Existing existing = Existing::replace);
OutputStatus write_output(const std::string &path, std::span<const std::uint8_t> bytes, int &error,
                          Existing existing = Existing::replace);

// The path a link chain ends at (the path itself when it is no link); the end need not exist.
std::string follow_links(const std::string &path);

} // namespace files
