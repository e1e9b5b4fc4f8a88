#include "platform/files/output_file.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// As many links as the system itself follows before it reports a loop.
constexpr int kMaxLinks = 40;

std::string folder_of(const std::string &path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::size_t name_size(const std::string &path) {
    const auto slash = path.rfind('/');
    return path.size() - (slash == std::string::npos ? 0 : slash + 1);
}

mode_t creation_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// ---- cleanup when a signal ends the program ---------------------------------------------------

// What a signal handler must undo for one open output: a temporary file to remove, or the old
// bytes of a file written in place to put back. Filled while the signals are held, so the handler
// never sees a half-written entry; read by the handler with async-signal-safe calls only.
struct CleanupSlot {
    volatile std::sig_atomic_t used = 0;
    char temp[PATH_MAX] = {};
    int fd = -1;
    const std::uint8_t *bytes = nullptr;
    std::size_t size = 0;
};
constexpr int kSlots = 16;
CleanupSlot cleanup_slots[kSlots];
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Keeps the cleanup signals from arriving while the table changes.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : kCleanupSignals)
            sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t old_;
};

// Writes the old bytes back over a file written in place and cuts it to its old length.
void put_back(int fd, const std::uint8_t *bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        // The bytes are back; a longer tail of the new data is all that remains.
    }
}

extern "C" void clean_up_and_end(int sig) {
    for (CleanupSlot &slot : cleanup_slots) {
        if (!slot.used)
            continue;
        if (slot.temp[0])
            unlink(slot.temp);
        if (slot.fd >= 0)
            put_back(slot.fd, slot.bytes, slot.size);
    }
    // Ended by the signal itself, so the parent sees the usual status (killed by SIGINT, ...).
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

// Installed over the default action only, looked at again for each output (the program may have
// changed its signals since): a program's own handler or an ignored signal (a run under nohup)
// stays as the program set it.
void install_cleanup() {
    for (int sig : kCleanupSignals) {
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) || now.sa_handler != SIG_DFL)
            continue;
        struct sigaction ours {};
        ours.sa_handler = clean_up_and_end;
        sigemptyset(&ours.sa_mask);
        for (int other : kCleanupSignals)
            sigaddset(&ours.sa_mask, other);
        sigaction(sig, &ours, nullptr);
    }
}

// Called with the signals held. -1 when the table is full: the output then works as before, only
// without the cleanup on a signal.
int claim_slot(const std::string &temp, int fd, const std::vector<std::uint8_t> &bytes) {
    install_cleanup();
    for (int i = 0; i < kSlots; ++i) {
        CleanupSlot &slot = cleanup_slots[i];
        if (slot.used)
            continue;
        std::strncpy(slot.temp, temp.c_str(), sizeof slot.temp - 1);
        slot.temp[sizeof slot.temp - 1] = '\0';
        slot.fd = fd;
        slot.bytes = bytes.data();
        slot.size = bytes.size();
        slot.used = 1;
        return i;
    }
    return -1;
}

// ---- temporary names ----------------------------------------------------------------------------

// A name for the temporary file no longer than the target's own, so that a path the system accepts
// for the target is accepted for the temporary too: ".partial-" and six random characters, cut
// from the front as the target's name gets shorter (down to one random character).
std::string temporary_name(std::size_t target_name, unsigned &seed) {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static const std::string kPrefix = ".partial-";
    const std::size_t size = std::min(kPrefix.size() + 6, std::max<std::size_t>(target_name, 1));
    const std::size_t random = size >= 2 ? std::min<std::size_t>(6, size - 1) : 1;
    std::string name = kPrefix.substr(0, size - random);
    for (std::size_t i = 0; i < random; ++i) {
        seed = seed * 1103515245u + 12345u;
        name += kAlphabet[(seed >> 16) % (sizeof kAlphabet - 1)];
    }
    return name;
}

// Creates a fresh file under a temporary name in `folder` (mode 0600, as mkstemp makes it);
// returns its descriptor, or -1 with errno set.
int create_temporary(const std::string &folder, std::size_t target_name, std::string &path) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned seed = static_cast<unsigned>(now.tv_nsec) ^ (static_cast<unsigned>(getpid()) << 16);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        path = (folder == "/" ? "" : folder) + "/" + temporary_name(target_name, seed);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

std::string follow_links(const std::string &path, int &error) {
    error = 0;
    std::string at = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        char buffer[PATH_MAX];
        const ssize_t n = readlink(at.c_str(), buffer, sizeof buffer - 1);
        if (n < 0)
            return at;
        std::string next(buffer, static_cast<std::size_t>(n));
        // A relative link is relative to the folder holding the link, not to the working folder.
        at = next.front() == '/' ? next : folder_of(at) + "/" + next;
    }
    // tests/platform_files: "symbolic link loop" -- replacing the last link seen would break the
    // chain for good instead of writing anything.
    error = ELOOP;
    return at;
}

OutputFile::OutputFile(std::string path, Existing existing) : path_(std::move(path)), existing_(existing) {}

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::fail(OutputStatus status, int error) {
    status_ = status;
    error_ = error;
    discard();
    return false;
}

void OutputFile::forget_slot() {
    if (slot_ < 0)
        return;
    SignalsHeld held;
    cleanup_slots[slot_].used = 0;
    slot_ = -1;
}

// The signal table's entry goes only once its work is done, so a signal on the way repeats that
// work instead of skipping it; the descriptor it names is closed after that.
void OutputFile::discard() {
    if (fp_)
        std::fclose(fp_);
    fp_ = nullptr;
    if (restore_fd_ >= 0) {
        put_back(restore_fd_, old_bytes_.data(), old_bytes_.size());
        fsync(restore_fd_);
    }
    if (!temp_.empty())
        unlink(temp_.c_str());
    forget_slot();
    if (restore_fd_ >= 0) {
        close(restore_fd_);
        restore_fd_ = -1;
        old_bytes_.clear();
    }
    temp_.clear();
    finished_ = false;
}

bool OutputFile::open() {
    assert(!fp_ && temp_.empty() && restore_fd_ < 0);
    struct stat old;
    if (existing_ == Existing::keep) {
        // Anything at the name, a dangling link included, is somebody's: it is left alone.
        if (lstat(path_.c_str(), &old) == 0)
            return fail(OutputStatus::exists, EEXIST);
        target_ = path_;
    } else {
        int loop = 0;
        target_ = follow_links(path_, loop);
        if (loop)
            return fail(OutputStatus::open_error, loop);
    }
    const bool exists = stat(target_.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return fail(OutputStatus::open_error, errno);
    if (exists && S_ISDIR(old.st_mode))
        return fail(OutputStatus::open_error, EISDIR);
    if (exists && !S_ISREG(old.st_mode)) {
        in_place_ = true;
        fp_ = std::fopen(target_.c_str(), "wb");
        return fp_ ? true : fail(OutputStatus::open_error, errno);
    }
    // A write-protected file is refused as the shell refuses it, although the rename would replace
    // it; asked with the effective rights, so a user who may override permissions still may.
    if (exists && faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
        return fail(OutputStatus::open_error, errno);

    // The final name must be usable too, or the failure would only show at the rename, after all
    // the work: it must fit the folder's name limit.
    const long name_max = pathconf(folder_of(target_).c_str(), _PC_NAME_MAX);
    if (name_max > 0 && name_size(target_) > static_cast<std::size_t>(name_max))
        return fail(OutputStatus::open_error, ENAMETOOLONG);

    if (open_temporary(exists, old.st_mode, old.st_uid, old.st_gid))
        return true;
    // The folder takes no new names but the file itself may be written (it passed the test above).
    const int why = error_;
    if (exists && temp_.empty() && (why == EACCES || why == EPERM))
        return open_in_place_keeping_old(why);
    return fail(OutputStatus::open_error, why);
}

// In the target's folder, so the rename stays within one file system.
bool OutputFile::open_temporary(bool exists, mode_t mode, uid_t uid, gid_t gid) {
    std::string temp;
    int fd;
    {
        SignalsHeld held;
        fd = create_temporary(folder_of(target_), name_size(target_), temp);
        if (fd < 0) {
            error_ = errno;
            return false;
        }
        temp_ = temp;
        slot_ = claim_slot(temp_, -1, old_bytes_);
    }
    // The new file keeps the old one's mode and owner, and a new name gets the mode a plain create
    // would give it.
    if (fchmod(fd, exists ? (mode & 07777) : creation_mode()) != 0) {
        const int err = errno;
        close(fd);
        return fail(OutputStatus::open_error, err);
    }
    if (exists && (uid != geteuid() || gid != getegid()) && fchown(fd, uid, gid) != 0) {
        // Only a privileged process can give a file away; the contents matter more than the owner.
    }
    fp_ = fdopen(fd, "wb");
    if (!fp_) {
        const int err = errno;
        close(fd);
        return fail(OutputStatus::open_error, err);
    }
    std::setvbuf(fp_, nullptr, _IOFBF, 1 << 18);
    return true;
}

bool OutputFile::open_in_place_keeping_old(int why) {
    const int fd = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return fail(OutputStatus::open_error, errno);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        return fail(OutputStatus::open_error, err);
    }
    old_bytes_.resize(static_cast<std::size_t>(st.st_size));
    for (std::size_t done = 0; done < old_bytes_.size();) {
        const ssize_t n = pread(fd, old_bytes_.data() + done, old_bytes_.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            close(fd);
            old_bytes_.clear();
            return fail(OutputStatus::open_error, err);
        }
        done += static_cast<std::size_t>(n);
    }
    const int writer = dup(fd);
    std::FILE *fp = writer < 0 ? nullptr : fdopen(writer, "wb");
    if (!fp) {
        const int err = errno;
        if (writer >= 0)
            close(writer);
        close(fd);
        old_bytes_.clear();
        return fail(OutputStatus::open_error, err);
    }
    {
        SignalsHeld held;
        restore_fd_ = fd;
        slot_ = claim_slot("", fd, old_bytes_);
    }
    fp_ = fp;
    error_ = 0;
    std::setvbuf(fp_, nullptr, _IOFBF, 1 << 18);
    std::fprintf(stderr, "%s: no new file can be made in its folder (%s); writing the file in place\n",
                 target_.c_str(), std::strerror(why));
    return true;
}

bool OutputFile::write(const void *data, std::size_t size) {
    assert(fp_);
    if (size == 0 || std::fwrite(data, 1, size, fp_) == size)
        return true;
    return fail(OutputStatus::write_error, errno);
}

OutputStatus OutputFile::finish(bool filled) {
    if (!fp_)
        return status_ == OutputStatus::ok ? OutputStatus::write_error : status_;
    if (!filled) {
        fail(OutputStatus::write_error, errno);
        return status_;
    }
    std::FILE *fp = fp_;
    fp_ = nullptr;
    bool ok = std::fflush(fp) == 0 && !std::ferror(fp);
    int err = ok ? 0 : errno;
    // Written in place over a regular file: the old bytes beyond the new end go.
    if (ok && restore_fd_ >= 0) {
        const off_t end = ftello(fp);
        if (end < 0 || ftruncate(fileno(fp), end) != 0) {
            ok = false;
            err = errno;
        }
    }
    // A device or fifo has nothing to sync (and /dev/null refuses to); a regular file must be on
    // disk before its name points at it, or a crash could leave an empty file behind the old name.
    if (ok && !in_place_ && fsync(fileno(fp)) != 0) {
        ok = false;
        err = errno;
    }
    if (std::fclose(fp) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        fail(OutputStatus::write_error, err);
        return status_;
    }
    finished_ = true;
    return OutputStatus::ok;
}

OutputStatus OutputFile::place() {
    if (!finished_)
        return status_ == OutputStatus::ok ? OutputStatus::write_error : status_;
    finished_ = false;
    if (in_place_)
        return OutputStatus::ok;
    if (restore_fd_ >= 0) {
        // The new bytes are where they belong: the old ones are no longer needed.
        forget_slot();
        close(restore_fd_);
        restore_fd_ = -1;
        old_bytes_.clear();
        return OutputStatus::ok;
    }
    if (existing_ == Existing::keep) {
        // link() refuses an existing name atomically, unlike a check followed by rename().
        if (link(temp_.c_str(), target_.c_str()) == 0) {
            discard();
            return OutputStatus::ok;
        }
        if (errno == EEXIST) {
            fail(OutputStatus::exists, EEXIST);
            return status_;
        }
        // Some file systems have no hard links; there a check before the rename has to do.
        struct stat st;
        if (lstat(target_.c_str(), &st) == 0) {
            fail(OutputStatus::exists, EEXIST);
            return status_;
        }
    }
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        fail(OutputStatus::write_error, errno);
        return status_;
    }
    temp_.clear();
    forget_slot();
    return OutputStatus::ok;
}

OutputStatus OutputFile::commit(bool filled) {
    const OutputStatus status = finish(filled);
    return status == OutputStatus::ok ? place() : status;
}

OutputStatus commit_all(std::span<OutputFile *const> outputs, OutputFile *&failed) {
    failed = nullptr;
    for (OutputFile *out : outputs) {
        if (out->finish() != OutputStatus::ok) {
            failed = out;
            return out->status();
        }
    }
    // Every output is complete on disk; what is left is a rename each.
    for (OutputFile *out : outputs) {
        if (out->place() != OutputStatus::ok) {
            failed = out;
            return out->status();
        }
    }
    return OutputStatus::ok;
}

OutputStatus write_output(const std::string &path, const std::function<bool(std::FILE *)> &fill, int &error,
                          Existing existing) {
    OutputFile out(path, existing);
    OutputStatus status = out.open() ? out.commit(fill(out.stream())) : out.status();
    error = out.error();
    return status;
}

OutputStatus write_output(const std::string &path, std::span<const std::uint8_t> bytes, int &error,
                          Existing existing) {
    return write_output(
        path,
        [&](std::FILE *fp) {
            return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
        },
        error, existing);
}

} // namespace files
