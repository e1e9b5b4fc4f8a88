// The output file on every kind of thing a program can be asked to write to.
#include "platform/files/output_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using files::Existing;
using files::OutputStatus;

const std::string kOld = "old contents\n";
const std::string kNew = "new contents, longer than the old\n";

std::string read_text(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void write_text(const std::string &path, const std::string &text, mode_t mode) {
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
}

std::vector<std::string> names_in(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

mode_t kind_of(const std::string &path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode & S_IFMT;
}

mode_t mode_of(const std::string &path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes kNew (or fails in the producer) the way every program does.
OutputStatus write_new(const std::string &path, Existing existing, bool producer_ok) {
    int error = 0;
    return files::write_output(
        path, [&](std::FILE *fp) { return std::fputs(kNew.c_str(), fp) >= 0 && producer_ok; }, error,
        existing);
}

// Permissions do not hold back a privileged process, so a folder's protection is tried by an
// unprivileged child.
OutputStatus write_new_unprivileged(const std::string &path) {
    if (geteuid() != 0)
        return write_new(path, Existing::replace, true);
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(100);
        _exit(static_cast<int>(write_new(path, Existing::replace, true)));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? static_cast<OutputStatus>(WEXITSTATUS(status)) : OutputStatus::write_error;
}

struct Case {
    const char *what;
    // Prepares the folder and returns the name the program is given.
    std::function<std::string(const std::string &dir)> setup;
    Existing existing;
    bool producer_ok;
    OutputStatus status;
    // Where the contents should end up and what they should be.
    std::string file, contents;
    mode_t kind_after, mode_after;
    // What the folder holds afterwards: no temporary file is ever left behind.
    std::vector<std::string> names_after;
};

TEST(OutputFile, EveryKindOfTarget) {
    const mode_t fresh = new_file_mode();
    const Case cases[] = {
        {"new file",
         [](const std::string &d) { return d + "/out"; },
         Existing::replace,
         true,
         OutputStatus::ok,
         "out",
         kNew,
         S_IFREG,
         fresh,
         {"out"}},
        {"existing 0640 file keeps its mode",
         [](const std::string &d) {
             write_text(d + "/out", kOld, 0640);
             return d + "/out";
         },
         Existing::replace,
         true,
         OutputStatus::ok,
         "out",
         kNew,
         S_IFREG,
         0640,
         {"out"}},
        {"symbolic link stays a link, its target is written",
         [](const std::string &d) {
             write_text(d + "/real", kOld, 0604);
             symlink("real", (d + "/link").c_str());
             return d + "/link";
         },
         Existing::replace,
         true,
         OutputStatus::ok,
         "real",
         kNew,
         S_IFREG,
         0604,
         {"link", "real"}},
        {"dangling link creates its target",
         [](const std::string &d) {
             symlink("made", (d + "/link").c_str());
             return d + "/link";
         },
         Existing::replace,
         true,
         OutputStatus::ok,
         "made",
         kNew,
         S_IFREG,
         fresh,
         {"link", "made"}},
        {"failing producer leaves the old file",
         [](const std::string &d) {
             write_text(d + "/out", kOld, 0640);
             return d + "/out";
         },
         Existing::replace,
         false,
         OutputStatus::write_error,
         "out",
         kOld,
         S_IFREG,
         0640,
         {"out"}},
        {"folder is refused",
         [](const std::string &d) {
             mkdir((d + "/sub").c_str(), 0755);
             return d + "/sub";
         },
         Existing::replace,
         true,
         OutputStatus::open_error,
         "sub",
         "",
         S_IFDIR,
         0755,
         {"sub"}},
        {"never-overwrite mode keeps an existing file",
         [](const std::string &d) {
             write_text(d + "/out", kOld, 0640);
             return d + "/out";
         },
         Existing::keep,
         true,
         OutputStatus::exists,
         "out",
         kOld,
         S_IFREG,
         0640,
         {"out"}},
        {"never-overwrite mode keeps a dangling link",
         [](const std::string &d) {
             symlink("missing", (d + "/link").c_str());
             return d + "/link";
         },
         Existing::keep,
         true,
         OutputStatus::exists,
         "link",
         "",
         S_IFLNK,
         0,
         {"link"}},
        {"never-overwrite mode writes a new name",
         [](const std::string &d) { return d + "/out"; },
         Existing::keep,
         true,
         OutputStatus::ok,
         "out",
         kNew,
         S_IFREG,
         fresh,
         {"out"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sb::TempDir dir("output-file");
        const std::string path = c.setup(dir.dir());
        const bool was_link = kind_of(path) == S_IFLNK;
        EXPECT_EQ(write_new(path, c.existing, c.producer_ok), c.status);
        EXPECT_EQ(kind_of(path) == S_IFLNK, was_link) << "a link given as the name stays a link";
        const std::string file = dir.path(c.file);
        EXPECT_EQ(kind_of(file), c.kind_after);
        if (c.kind_after == S_IFREG) {
            EXPECT_EQ(read_text(file), c.contents);
            EXPECT_EQ(mode_of(file), c.mode_after);
        }
        EXPECT_EQ(names_in(dir.dir()), c.names_after);
    }
}

TEST(OutputFile, FifoIsWrittenInto) {
    sb::TempDir dir("output-file");
    const std::string fifo = dir.path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = read_text(fifo); });
    EXPECT_EQ(write_new(fifo, Existing::replace, true), OutputStatus::ok);
    reader.join();
    EXPECT_EQ(received, kNew);
    EXPECT_EQ(kind_of(fifo), S_IFIFO);
    EXPECT_EQ(names_in(dir.dir()), std::vector<std::string>{"pipe"});
}

TEST(OutputFile, DevicesAreWrittenInPlace) {
    EXPECT_EQ(write_new("/dev/null", Existing::replace, true), OutputStatus::ok);
    EXPECT_EQ(kind_of("/dev/null"), S_IFCHR);
    // A full device reports the failure and stays a device.
    if (access("/dev/full", W_OK) == 0) {
        EXPECT_EQ(write_new("/dev/full", Existing::replace, true), OutputStatus::write_error);
        EXPECT_EQ(kind_of("/dev/full"), S_IFCHR);
    }
}

TEST(OutputFile, ReadOnlyFolderLeavesTheOldFile) {
    sb::TempDir dir("output-file");
    chmod(dir.dir().c_str(), 0755);
    const std::string folder = dir.path("ro"), file = folder + "/out";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    write_text(file, kOld, 0666);
    chmod(folder.c_str(), 0555);
    EXPECT_EQ(write_new_unprivileged(file), OutputStatus::open_error);
    EXPECT_EQ(read_text(file), kOld);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"out"});
    chmod(folder.c_str(), 0755);
}

} // namespace
