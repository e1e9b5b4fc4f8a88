#include "krimpa/file_io.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krimpa {

ReadStatus read_whole_file(const std::string &path, std::uint64_t max_size, FileBytes &data) {
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return ReadStatus::open_error;
    // A directory opens fine on some systems and then reports a meaningless size.
    struct stat st;
    if (fstat(fileno(file.get()), &st) != 0 || S_ISDIR(st.st_mode))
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

PendingOutput::~PendingOutput() {
    discard();
}

void PendingOutput::discard() {
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    if (!temp_path_.empty())
        unlink(temp_path_.c_str());
    temp_path_.clear();
}

bool PendingOutput::create() {
    // A short fixed name in the same folder, so the rename stays within one file system and the
    // temporary name cannot be too long where the final one is not.
    const std::size_t slash = final_path_.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : final_path_.substr(0, slash + 1);
    std::string temp = dir + ".krimpa-XXXXXX";
    fd_ = mkstemp(temp.data());
    if (fd_ < 0)
        return false;
    temp_path_ = temp;
    // The final name must be usable too, or the failure would only show at the rename, after all
    // the work: it must fit the folder's name limit and must not be a folder.
    const long name_max = pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
    struct stat st;
    const bool is_dir = stat(final_path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if ((name_max > 0 && final_path_.size() - dir.size() > static_cast<std::size_t>(name_max)) || is_dir) {
        discard();
        return false;
    }
    // mkstemp makes the file private; give it the permissions a plain create would have.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd_, 0666 & ~mask) != 0) {
        discard();
        return false;
    }
    return true;
}

bool PendingOutput::write_all(const std::uint8_t *data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd_, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            discard();
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

CommitStatus PendingOutput::commit_by_rename() {
    if (rename(temp_path_.c_str(), final_path_.c_str()) != 0) {
        discard();
        return CommitStatus::write_error;
    }
    temp_path_.clear();
    return CommitStatus::ok;
}

CommitStatus PendingOutput::commit(bool replace) {
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        discard();
        return CommitStatus::write_error;
    }
    if (replace)
        return commit_by_rename();
    // link() refuses an existing name atomically, unlike a check followed by rename().
    if (link(temp_path_.c_str(), final_path_.c_str()) == 0) {
        discard();
        return CommitStatus::ok;
    }
    if (errno == EEXIST) {
        discard();
        return CommitStatus::exists;
    }
    // Some file systems have no hard links; there a check before the rename has to do.
    struct stat st;
    if (lstat(final_path_.c_str(), &st) == 0) {
        discard();
        return CommitStatus::exists;
    }
    return commit_by_rename();
}

std::string compressed_name(const std::string &input) {
    // Leading "./" and "../" only say where the path starts; their dots are not an extension.
    std::size_t from = 0;
    for (;;) {
        if (input.compare(from, 2, "./") == 0)
            from += 2;
        else if (input.compare(from, 3, "../") == 0)
            from += 3;
        else
            break;
        while (from < input.size() && input[from] == '/')
            from++;
    }
    const std::size_t dot = input.find('.', from);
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
