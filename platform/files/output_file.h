// Writing an output file the one way every program of the kit does it.
//
// A symbolic link is followed, so the link stays a link and its target gets the new contents; a
// chain of links that never ends is refused (ELOOP) rather than replaced. Anything that is not a
// regular file (a device, a fifo) is written straight into: it cannot be replaced by a rename, and
// replacing a device node with a plain file would be worse than a failed write. An existing file
// that the user may not write is refused as the shell refuses it (EACCES), unless the user may
// override permissions. A regular file is written to a temporary file beside it, whose path is
// never longer than the file's own, that takes the old file's mode and owner (a new file gets the
// usual mode), is synced, and is renamed over it only when everything succeeded; on any failure
// the old file is left as it was and the temporary removed. When the folder may not be written but
// the file may, the file is written in place instead: its old bytes are kept in memory and written
// back when the new write fails, and one line on standard error says so.
//
// SIGINT, SIGTERM and SIGHUP arriving while an output is open remove its temporary file (or put
// the old bytes of a file written in place back) and then end the program with the signal's usual
// status. A program that handles or ignores those signals itself keeps its own disposition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <sys/types.h>

namespace files {

enum class Existing {
    replace, // an existing file is replaced
    keep,    // an existing name of any kind is never touched; the result is then `exists`
};

enum class OutputStatus { ok, open_error, write_error, exists };

class OutputFile {
public:
    explicit OutputFile(std::string path, Existing existing = Existing::replace);
    // An output that was not committed is discarded: its temporary file is removed, or the old
    // bytes of a file written in place are put back.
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
    // The same as finish() followed by place().
    OutputStatus commit(bool filled = true);

    // The two halves of commit, for outputs that go together (commit_all): finish() flushes, syncs
    // and closes the data without moving it into place yet; place() then moves it into place.
    OutputStatus finish(bool filled = true);
    OutputStatus place();

    OutputStatus status() const { return status_; }
    // errno of the failure, 0 when none was given.
    int error() const { return error_; }
    // The file really written, after links.
    const std::string &target() const { return target_; }

private:
    bool fail(OutputStatus status, int error);
    void discard();
    bool open_temporary(bool exists, mode_t mode, uid_t uid, gid_t gid);
    bool open_in_place_keeping_old(int why);
    void forget_slot();

    std::string path_;
    Existing existing_;
    std::string target_;
    std::string temp_;
    std::FILE *fp_ = nullptr;
    bool in_place_ = false;   // a device or fifo, written straight into
    bool finished_ = false;   // finish() succeeded; place() is next
    int restore_fd_ = -1;     // a regular file written in place: where the old bytes go back
    std::vector<std::uint8_t> old_bytes_;
    int slot_ = -1;           // this output's entry in the signal cleanup table
    OutputStatus status_ = OutputStatus::ok;
    int error_ = 0;
};

// Outputs that belong together (a bank and its sample block): each is finished first, and none is
// moved into place unless all of them were written completely. Returns the first failure's status,
// with `failed` pointing at that output.
OutputStatus commit_all(std::span<OutputFile *const> outputs, OutputFile *&failed);

// The whole cycle in one call: open, `fill` the stream (false when it could not make its data),
// commit. `error` receives errno of a failure.
OutputStatus write_output(const std::string &path, const std::function<bool(std::FILE *)> &fill, int &error,
                          Existing existing = Existing::replace);
OutputStatus write_output(const std::string &path, std::span<const std::uint8_t> bytes, int &error,
                          Existing existing = Existing::replace);

// The path a link chain ends at (the path itself when it is no link); the end need not exist.
// `error` is set to ELOOP when the chain does not end within the system's limit, 0 otherwise.
std::string follow_links(const std::string &path, int &error);

} // namespace files
