#include "platform/files/output_file.h"

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdlib>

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

mode_t creation_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

std::string follow_links(const std::string &path) {
    std::string at = path;
    for (int hops = 0; hops < kMaxLinks; ++hops) {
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

void OutputFile::discard() {
    if (fp_)
        std::fclose(fp_);
    fp_ = nullptr;
    if (!temp_.empty())
        unlink(temp_.c_str());
    temp_.clear();
}

bool OutputFile::open() {
    assert(!fp_ && temp_.empty());
    struct stat old;
    if (existing_ == Existing::keep) {
        // Anything at the name, a dangling link included, is somebody's: it is left alone.
        if (lstat(path_.c_str(), &old) == 0)
            return fail(OutputStatus::exists, EEXIST);
        target_ = path_;
    } else {
        target_ = follow_links(path_);
    }
    const bool exists = stat(target_.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return fail(OutputStatus::open_error, EISDIR);
    if (exists && !S_ISREG(old.st_mode)) {
        in_place_ = true;
        fp_ = std::fopen(target_.c_str(), "wb");
        return fp_ ? true : fail(OutputStatus::open_error, errno);
    }

    // The final name must be usable too, or the failure would only show at the rename, after all
    // the work: it must fit the folder's name limit.
    const std::string folder = folder_of(target_);
    const long name_max = pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t name_size =
        target_.size() - (target_.rfind('/') == std::string::npos ? 0 : target_.rfind('/') + 1);
    if (name_max > 0 && name_size > static_cast<std::size_t>(name_max))
        return fail(OutputStatus::open_error, ENAMETOOLONG);

    // A short fixed name in the same folder, so the rename stays within one file system and the
    // temporary name cannot be too long where the final one is not.
    std::string temp = folder + "/.partial-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return fail(OutputStatus::open_error, errno);
    temp_ = temp;
    // mkstemp makes the file private: the new file keeps the old one's mode and owner, and a new
    // name gets the mode a plain create would give it.
    if (fchmod(fd, exists ? (old.st_mode & 07777) : creation_mode()) != 0) {
        const int err = errno;
        close(fd);
        return fail(OutputStatus::open_error, err);
    }
    if (exists && (old.st_uid != geteuid() || old.st_gid != getegid()) &&
        fchown(fd, old.st_uid, old.st_gid) != 0) {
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

bool OutputFile::write(const void *data, std::size_t size) {
    assert(fp_);
    if (size == 0 || std::fwrite(data, 1, size, fp_) == size)
        return true;
    return fail(OutputStatus::write_error, errno);
}

OutputStatus OutputFile::commit(bool filled) {
    if (!fp_)
        return status_ == OutputStatus::ok ? OutputStatus::write_error : status_;
    if (!filled) {
        fail(OutputStatus::write_error, errno);
        return status_;
    }
    std::FILE *fp = fp_;
    fp_ = nullptr;
    bool ok = std::fflush(fp) == 0 && !std::ferror(fp);
    // A device or fifo has nothing to sync (and /dev/null refuses to); a regular file must be on
    // disk before its name points at it, or a crash could leave an empty file behind the old name.
    ok = ok && (in_place_ || fsync(fileno(fp)) == 0);
    int err = ok ? 0 : errno;
    if (std::fclose(fp) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        fail(OutputStatus::write_error, err);
        return status_;
    }
    if (in_place_)
        return OutputStatus::ok;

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
