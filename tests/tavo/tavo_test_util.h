// Running the reader on bytes in tests: the file goes through a temporary file, the dump and the
// diagnostics are captured as text, and fatal errors come back as results.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "tavo/tavo.h"

namespace tavotest {

using Bytes = std::vector<std::uint8_t>;

// A file that removes itself.
class TempFile {
public:
    explicit TempFile(const Bytes &bytes) {
        char name[] = "/tmp/tavotestXXXXXX";
        int fd = mkstemp(name);
        if (fd < 0)
            throw std::runtime_error("mkstemp failed");
        path_ = name;
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                throw std::runtime_error("write failed");
            done += std::size_t(n);
        }
        close(fd);
    }
    ~TempFile() { unlink(path_.c_str()); }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    const char *path() const { return path_.c_str(); }

private:
    std::string path_;
};

// Text written to a FILE*, collected when done.
class Capture {
public:
    Capture() : fp_(open_memstream(&buf_, &len_)) {}
    ~Capture() {
        if (fp_)
            std::fclose(fp_);
        std::free(buf_);
    }
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;
    std::FILE *fp() { return fp_; }
    std::string text() {
        std::fflush(fp_);
        return std::string(buf_, len_);
    }

private:
    char *buf_ = nullptr;
    std::size_t len_ = 0;
    std::FILE *fp_;
};

struct ReadRun {
    int rc = 0;
    std::string out; // the dump
    std::string err; // diagnostics
    TavoError error;
};

enum class Into { fresh, process };

// Reads bytes without ending the process; Into::process reads into tavo_tables through tavoread.
inline ReadRun read_bytes(const Bytes &bytes, TavoTables *tables = nullptr, Into into = Into::fresh,
                          bool dump = true) {
    TempFile file(bytes);
    Capture out, err;
    ReadRun run;
    TavoReadOptions opt;
    opt.out = dump ? out.fp() : nullptr;
    opt.err = err.fp();
    opt.exit_on_fatal = false;
    opt.error = &run.error;
    TavoTables local;
    if (into == Into::process)
        run.rc = tavoread(file.path(), opt);
    else
        run.rc = tavoread_tables(tables ? *tables : local, file.path(), opt);
    run.out = out.text();
    run.err = err.text();
    return run;
}

// Lines of text that contain `needle`.
inline std::vector<std::string> lines_with(const std::string &text, const std::string &needle) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.find(needle) != std::string::npos)
            found.push_back(line);
        start = end + 1;
    }
    return found;
}

} // namespace tavotest
