// The output file on every kind of thing a program can be asked to write to.
#include "platform/files/output_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using files::Existing;
using files::OutputStatus;

// The two texts differ from the first byte and in length, 13 against 34 bytes, so an exact
// comparison tells an untouched file from a rewritten one and from a mix of both.
const std::string kOld = "old contents\n";
const std::string kNew = "new contents, longer than the old\n";

// Reads up to end of file. A path that can't be opened gives "", the same result as an empty file.
// On a FIFO the open waits for a writer and the text ends once the writing side is closed.
std::string read_text(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The stream is a temporary that is closed at the end of its statement, so the text is on file
// before chmod. Setting the mode last also gives exact bits whatever the umask is, and allows
// modes without write permission such as 0444.
void write_text(const std::string &path, const std::string &text, mode_t mode) {
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
}

// Sorted because readdir promises no order and the callers compare whole lists. A folder that
// can't be opened gives the same empty list as an empty one.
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

// Looks at the name itself without following a link. If lstat fails, the zeroed struct yields 0,
// which equals none of the S_IF kinds, so a missing name can be asked about too.
mode_t kind_of(const std::string &path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode & S_IFMT;
}

// Unlike kind_of, this follows links. The mask 07777 keeps the set-id and sticky bits along with
// the permissions.
mode_t mode_of(const std::string &path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// umask can be read only by setting it, so it is cleared for a moment and put back. The mask
// belongs to the whole process: a file made by another thread in between would miss it. A mask of
// 022 gives 0644.
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes kNew (or fails in the producer) the way every program does.
OutputStatus write_new(const std::string &path, Existing existing, bool producer_ok) {
    // The producer puts its text into the stream before it looks at producer_ok, so a failing case
    // fails with data already handed over, not with an empty output. The error number is dropped
    // here; the fault cases below check it.
    int error = 0;
    return files::write_output(
        path, [&](std::FILE *fp) { return std::fputs(kNew.c_str(), fp) >= 0 && producer_ok; }, error,
        existing);
}

// One row of the table below. The name given to the program and the file that is checked are
// separate, since writing through a link changes a file of another name.
struct Case {
    const char *what;
    // Prepares the folder and returns the name the program is given.
    std::function<std::string(const std::string &dir)> setup;
    Existing existing;
    bool producer_ok;
    OutputStatus status;
    // Where the contents should end up and what they should be.
    std::string file, contents;
    // The kind is the one lstat reports for `file`. The mode is compared just for regular files,
    // so its value in the rows for a folder and a dangling link has no effect.
    mode_t kind_after, mode_after;
    // What the folder holds afterwards: no temporary file is ever left behind.
    std::vector<std::string> names_after;
};

TEST(OutputFile, EveryKindOfTarget) {
    // Taken before the table is built because rows that create a file expect exactly this mode.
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
             // With a common umask such as 022 a new file would get 0644, so finding 0604
             // afterwards shows that the mode of the old target was carried over.
             write_text(d + "/real", kOld, 0604);
             // The link text is relative and is resolved from the folder of the link, not from the
             // working directory of the test.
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
             // The target doesn't exist yet. The write has to create it under the name in the
             // link, with the mode of a new file, and leave the link in place.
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
             // Following this link finds nothing, yet the name is taken. The row expects `exists`,
             // and the list of names shows that "missing" was not created through the link.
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
        // Recorded before the write, because afterwards a link replaced by a regular file could no
        // longer be told from a name that never was a link.
        const bool was_link = kind_of(path) == S_IFLNK;
        EXPECT_EQ(write_new(path, c.existing, c.producer_ok), c.status);
        EXPECT_EQ(kind_of(path) == S_IFLNK, was_link) << "a link given as the name stays a link";
        // Not always the name that was written: in the link row the program is given "link" while
        // the contents and mode are checked on "real".
        const std::string file = dir.path(c.file);
        EXPECT_EQ(kind_of(file), c.kind_after);
        // A folder has no text to read, and mode_of would follow the dangling link to nothing, so
        // the other kinds are checked by kind and names alone.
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
    // Opening a FIFO for writing normally waits for a reader, so the reader needs a thread of its
    // own. `received` is looked at after join, which makes the access free of a race.
    std::thread reader([&] { received = read_text(fifo); });
    EXPECT_EQ(write_new(fifo, Existing::replace, true), OutputStatus::ok);
    reader.join();
    EXPECT_EQ(received, kNew);
    EXPECT_EQ(kind_of(fifo), S_IFIFO);
    EXPECT_EQ(names_in(dir.dir()), std::vector<std::string>{"pipe"});
}

TEST(OutputFile, DevicesAreWrittenInPlace) {
    EXPECT_EQ(write_new("/dev/null", Existing::replace, true), OutputStatus::ok);
    // Replacing the name by a freshly written file, as is done for regular files, would turn the
    // device into S_IFREG. The unchanged kind shows it was written in place.
    EXPECT_EQ(kind_of("/dev/null"), S_IFCHR);
    // A full device reports the failure and stays a device.
    if (access("/dev/full", W_OK) == 0) {
        // Writes to this device fail with ENOSPC. The 34 bytes usually fit in the stdio buffer, so
        // fputs can succeed and the failure appears when the stream is flushed or closed.
        EXPECT_EQ(write_new("/dev/full", Existing::replace, true), OutputStatus::write_error);
        EXPECT_EQ(kind_of("/dev/full"), S_IFCHR);
    }
}

// ---- faults: what the system refuses, and what a signal interrupts ------------------------------

constexpr uid_t kNobody = 65534;

// Who runs the write: the test's own user, or one without any right to override permissions (the
// test drops to it in the writer when it runs as root, so the case means the same either way).
enum class As { self, user };

// One row of the fault table. Rows use designated initializers, which must follow the order of the
// fields here, and the defaults describe a plain successful write, so a row names just what
// differs.
struct Fault {
    const char *what;
    // Prepares the case inside `dir` and returns the name the program is given.
    std::function<std::string(const std::string &dir)> setup;
    As as = As::self;
    bool full_file_system = false; // `dir` is a 64 KB file system of its own
    // The rows for a full file system use 200000, well beyond the 65536 bytes available there.
    std::size_t extra = 0;         // bytes written after kNew
    int signal = 0;                // raised by the producer once its data is written
    bool producer_ok = true;
    // Expected: the result and its reason, or the signal that ended the writer.
    OutputStatus status = OutputStatus::ok;
    // Compared only if no signal is expected, as a writer ended by a signal doesn't get to report
    // a result.
    int error = 0; // -1: whatever errno the failed producer left
    int ended_by = 0;
    std::string message = {}; // a piece of standard error, "" for none at all
    // The folder of the name afterwards ("name@" a link, "name/" a folder), and the file's contents.
    std::vector<std::string> names_after = {};
    // With an empty `file` the contents are neither read nor compared.
    std::string file = {}, contents = {};
};

// What one run left behind.
struct FaultOutcome {
    // When this is not empty the other fields keep their defaults and mean nothing.
    std::string skipped; // why the case could not be set up here
    // A status of -1 means that the writer ended without reporting.
    int status = -1, error = 0, ended_by = 0;
    std::string err, names, contents;
};

// Each name is followed by its mark and a space, the last one too: a link loop gives "a@ b@ ". The
// test builds its expected text the same way.
std::string listing(const std::string &dir) {
    std::string out;
    for (const std::string &name : names_in(dir)) {
        const mode_t kind = kind_of(dir + "/" + name);
        out += name + (kind == S_IFLNK ? "@" : kind == S_IFDIR ? "/" : "") + " ";
    }
    return out;
}

// Expects a path with a slash in it; without one the whole text comes back.
std::string folder_of(const std::string &path) {
    return path.substr(0, path.rfind('/'));
}

bool drop_privileges() {
    // The groups go first and the user id last, because a process that has given up root may no
    // longer change its groups. A process that isn't root has nothing to drop and succeeds at
    // once.
    return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0);
}

// A private mount namespace with a small file system on `dir`; false where the system allows none.
bool mount_small_file_system(const std::string &dir) {
    // Both ids are read before unshare, since in a new user namespace without a mapping they would
    // show up as the overflow id.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // Root needs just the mount namespace. Another user gets the right to mount from a user
    // namespace of its own, which the kernel grants only to a single-threaded process, such as a
    // forked child.
    if (unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    // In a user namespace of its own the user keeps its ids, so the files it makes have an owner.
    if (uid != 0) {
        auto put = [](const char *file, const std::string &text) {
            std::ofstream(file) << text;
        };
        // The kernel lets an unprivileged process write gid_map only after setgroups is denied, so
        // this comes first. In the maps, "1000 1000 1" means id 1000 inside, id 1000 outside, one
        // id.
        put("/proc/self/setgroups", "deny");
        put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n");
        put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n");
    }
    // Mount events are cut off from the parent namespace first; otherwise the small file system
    // could spread to the rest of the machine. It covers whatever `dir` held, so a case must be
    // set up after this call.
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("none", dir.c_str(), "tmpfs", 0, "size=64k,mode=0777") == 0;
}

// The writer: a process of its own, so that it can drop privileges or be ended by a signal.
// Reports "status errno" through `report`.
[[noreturn]] void run_writer(const Fault &c, const std::string &path, int report, const std::string &err) {
    // Opened before privileges are dropped, so that the file can be made even where the
    // unprivileged user may not write. From the dup2 on, messages of write_output land in it.
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(fd, STDERR_FILENO);
    // As a freshly started program finds them.
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        std::signal(sig, SIG_DFL);
    // Exit code 100 is an agreement with run_case, which turns it into a skipped case instead of a
    // failure.
    if (c.as == As::user && !drop_privileges())
        _exit(100);
    int error = 0;
    const std::string bulk(c.extra, 'x');
    const OutputStatus status = files::write_output(
        path,
        [&](std::FILE *fp) {
            const bool ok = std::fputs(kNew.c_str(), fp) >= 0 && std::fputs(bulk.c_str(), fp) >= 0;
            if (c.signal) {
                // Pushes the buffered text out before the signal, so that the writer is
                // interrupted with new bytes already written and not merely held in memory.
                std::fflush(fp);
                raise(c.signal);
            }
            return ok && c.producer_ok;
        },
        error);
    // Two ints are far below the size up to which a pipe write is atomic, so the reader gets both
    // or nothing.
    const int result[2] = {static_cast<int>(status), error};
    if (write(report, result, sizeof result) != sizeof result)
        _exit(101);
    // _exit skips exit handlers and the flushing of stdio buffers copied from the test process,
    // which would otherwise print their contents a second time.
    _exit(0);
}

// The case: set up (on its own file system when asked), write in a child, look at the folder.
// Runs in a process of its own, so a mount namespace ends with it; sends its outcome as lines.
[[noreturn]] void run_case(const Fault &c, const std::string &dir, int out) {
    // Ends the process, so nothing after a call to it runs. The whole outcome therefore has to go
    // out in a single call.
    auto send = [&](const std::string &text) {
        _exit(write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 101);
    };
    // Has to come before setup, as the mount would hide files already made in `dir`. It is seen
    // only in this process and its children, which is why the results are collected here and sent
    // as text.
    if (c.full_file_system && !mount_small_file_system(dir))
        send("skip\nthis system gives the test no private mount namespace for a small file system\n");
    // Opens the folder to the unprivileged writer. It comes before setup because some cases then
    // set the folder to 0555, which this would undo.
    if (c.as == As::user && geteuid() == 0)
        chmod(dir.c_str(), 0777);
    const std::string path = c.setup(dir);
    // Placed beside `dir`, so it neither appears in the listing nor takes room on the small file
    // system: "/tmp/x" gives "/tmp/x.stderr".
    const std::string err = folder_of(dir) + "/" + dir.substr(dir.rfind('/') + 1) + ".stderr";
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        _exit(102);
    const pid_t writer = fork();
    if (writer == 0) {
        close(pipe_fds[0]);
        run_writer(c, path, pipe_fds[1], err);
    }
    // With this copy of the write end open, the read below would never see end of file when the
    // writer is ended by a signal before it reports.
    close(pipe_fds[1]);
    int result[2] = {-1, 0};
    const bool reported = read(pipe_fds[0], result, sizeof result) == sizeof result;
    int wait_status = 0;
    waitpid(writer, &wait_status, 0);
    if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 100)
        send("skip\nthe test runs with the right to override permissions and cannot give it up\n");
    const int ended_by = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
    // A writer ended by SIGTERM, 15 on Linux, gives "ran", then "-1 0 15". A full file system
    // gives the number of write_error, then ENOSPC and 0.
    std::string text = "ran\n" + std::to_string(reported ? result[0] : -1) + " " + std::to_string(result[1]) +
                       " " + std::to_string(ended_by) + "\n";
    std::string message = read_text(err);
    // The outcome is split by lines, so a message of several lines has to become one.
    std::replace(message.begin(), message.end(), '\n', '|');
    unlink(err.c_str());
    // Lists the folder of the name given to the program, which for the long paths is the deepest
    // folder and not `dir`.
    text += message + "\n" + listing(folder_of(path)) + "\n";
    // The contents go last because they may hold newlines themselves; the parent takes everything
    // after the names as contents.
    if (!c.file.empty())
        text += read_text(folder_of(path) + "/" + c.file);
    send(text);
    _exit(0);
}

// Runs one case in a child and parses the lines that run_case sends: either "skip" and a reason,
// or "ran", the three numbers, the messages, the names and the contents.
FaultOutcome run_fault(const Fault &c, const std::string &dir) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        run_case(c, dir, fds[1]);
    }
    // The loop below ends at end of file, which can't come while this process holds a write end
    // itself.
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    // Waits after the pipe is drained. The other way round, a child with more text than the pipe
    // holds would block in write while the parent waits for it.
    waitpid(pid, nullptr, 0);
    FaultOutcome o;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    if (line == "skip") {
        std::getline(in, o.skipped);
        return o;
    }
    EXPECT_EQ(line, "ran") << "the case process failed";
    in >> o.status >> o.error >> o.ended_by;
    // The number before leaves its newline in the stream. Without this step getline would return
    // that empty rest as the message, and the later fields would shift by one.
    in.ignore(1);
    std::getline(in, o.err);
    std::getline(in, o.names);
    o.contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return o;
}

// Folders of `depth` levels under `dir` whose last holds `name`, `total` characters in all.
std::string long_path(const std::string &dir, std::size_t total, const std::string &name) {
    // From a 20-character `dir` with total 4090 and name "f", the first room is 4067, so a
    // 200-character folder is added; the last folder takes exactly what is left. 200 stays below
    // the usual limit of 255 for one name. If just one character is missing, room is 0, a
    // one-letter folder is still made and the path comes out one longer than `total`.
    std::string path = dir;
    while (path.size() + 1 + name.size() < total) {
        const std::size_t room = total - path.size() - 1 - name.size() - 1;
        path += "/" + std::string(std::min<std::size_t>(200, std::max<std::size_t>(room, 1)), 'd');
        mkdir(path.c_str(), 0777);
    }
    return path + "/" + name;
}

void make_removable(const std::string &dir) {
    // The mode is set before listing, because a folder without read permission would look empty.
    // Links are not followed, as kind_of reports them as links.
    chmod(dir.c_str(), 0777);
    for (const std::string &name : names_in(dir))
        if (kind_of(dir + "/" + name) == S_IFDIR)
            make_removable(dir + "/" + name);
}

TEST(OutputFile, FaultsLeaveTheOldFileAndNoTemporary) {
    const std::string stripe(20000, 'x');
    // The inner function outlives this call, so it holds the modes by value. The folder mode is
    // set last: in a folder with 0555 an unprivileged user could not have made the file.
    auto old_file = [](mode_t file_mode, mode_t folder_mode) {
        return [=](const std::string &d) {
            write_text(d + "/out", kOld, file_mode);
            chmod(d.c_str(), folder_mode);
            return d + "/out";
        };
    };
    const std::string in_place = "no new file can be made in its folder (Permission denied); writing the "
                                 "file in place";
    const Fault faults[] = {
        {.what = "file system full, new file",
         .setup = [](const std::string &d) { return d + "/out"; },
         .full_file_system = true,
         .extra = 200000,
         .status = OutputStatus::write_error,
         .error = ENOSPC},
        {.what = "file system full, old file kept",
         .setup = old_file(0644, 0777),
         .full_file_system = true,
         .extra = 200000,
         .status = OutputStatus::write_error,
         .error = ENOSPC,
         .names_after = {"out"},
         .file = "out",
         .contents = kOld},
        {.what = "symbolic link loop",
         .setup =
             [](const std::string &d) {
                 // Each link names the other, so resolving "a" never reaches a file and the system
                 // gives ELOOP. Both links must still be there afterwards.
                 symlink("b", (d + "/a").c_str());
                 symlink("a", (d + "/b").c_str());
                 return d + "/a";
             },
         .status = OutputStatus::open_error,
         .error = ELOOP,
         .names_after = {"a@", "b@"}},
        {.what = "4090-character path, new file",
         .setup = [](const std::string &d) { return long_path(d, 4090, "f"); },
         .names_after = {"f"},
         .file = "f",
         .contents = kNew},
        {.what = "4090-character path, old file",
         .setup =
             [](const std::string &d) {
                 // Linux limits a path to 4096 bytes including the closing zero, so a full path
                 // for a temporary file beside this one could be at most 5 characters longer.
                 const std::string path = long_path(d, 4090, "abc");
                 write_text(path, kOld, 0644);
                 return path;
             },
         .names_after = {"abc"},
         .file = "abc",
         .contents = kNew},
        {.what = "write-protected file in a writable folder",
         .setup = old_file(0444, 0777),
         .as = As::user,
         .status = OutputStatus::open_error,
         .error = EACCES,
         .names_after = {"out"},
         .file = "out",
         .contents = kOld},
        {.what = "writable file in a read-only folder is written in place",
         .setup = old_file(0666, 0555),
         .as = As::user,
         .message = in_place,
         .names_after = {"out"},
         .file = "out",
         .contents = kNew},
        {.what = "in place, a failed producer puts the old bytes back",
         .setup = old_file(0666, 0555),
         .as = As::user,
         .extra = stripe.size(),
         .producer_ok = false,
         .status = OutputStatus::write_error,
         .error = -1,
         .message = in_place,
         .names_after = {"out"},
         .file = "out",
         .contents = kOld},
        {.what = "in place, a signal puts the old bytes back",
         .setup = old_file(0666, 0555),
         .as = As::user,
         .extra = stripe.size(),
         .signal = SIGTERM,
         .ended_by = SIGTERM,
         .message = in_place,
         .names_after = {"out"},
         .file = "out",
         .contents = kOld},
        {.what = "read-only folder and new file",
         .setup =
             [](const std::string &d) {
                 // Nothing can be created here and there is no old file to write in place, so the
                 // open fails. The case runs as As::user because root would pass over the folder's
                 // mode.
                 chmod(d.c_str(), 0555);
                 return d + "/out";
             },
         .as = As::user,
         .status = OutputStatus::open_error,
         .error = EACCES},
        {.what = "SIGINT while writing", .setup = old_file(0644, 0777), .signal = SIGINT, .ended_by = SIGINT,
         .names_after = {"out"}, .file = "out", .contents = kOld},
        {.what = "SIGTERM while writing", .setup = old_file(0644, 0777), .signal = SIGTERM, .ended_by = SIGTERM,
         .names_after = {"out"}, .file = "out", .contents = kOld},
        {.what = "SIGHUP while writing a new file",
         .setup = [](const std::string &d) { return d + "/out"; },
         .signal = SIGHUP,
         .ended_by = SIGHUP},
    };
    int skipped = 0;
    for (const Fault &c : faults) {
        SCOPED_TRACE(c.what);
        sb::TempDir dir("output-fault");
        const FaultOutcome o = run_fault(c, dir.dir());
        // Comes before the skip check so that skipped cases pass through it too. A folder left at
        // 0555 would keep an unprivileged user from deleting what is in it.
        make_removable(dir.dir());
        if (!o.skipped.empty()) {
            std::printf("skipped \"%s\": %s\n", c.what, o.skipped.c_str());
            ++skipped;
            continue;
        }
        EXPECT_EQ(o.ended_by, c.ended_by);
        // A writer ended by a signal reports nothing and its status stays -1, so status and error
        // are compared only for writers that ran to their end.
        if (!c.ended_by) {
            EXPECT_EQ(o.status, static_cast<int>(c.status));
            if (c.error >= 0) {
                EXPECT_EQ(o.error, c.error) << std::strerror(o.error);
            }
        }
        // An empty expectation is strict: the writer must have printed nothing at all. Otherwise a
        // matching piece is enough, as the full message may hold more, such as the path.
        if (c.message.empty()) {
            EXPECT_EQ(o.err, "");
        } else {
            EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        }
        std::string names;
        for (const std::string &n : c.names_after)
            names += n + " ";
        EXPECT_EQ(o.names, names);
        if (!c.file.empty()) {
            EXPECT_EQ(o.contents, c.contents);
        }
    }
    // Single skipped rows are just printed and the test still counts as run; it is marked as
    // skipped when not one row could be set up.
    if (skipped == static_cast<int>(std::size(faults)))
        GTEST_SKIP() << "no case could be set up here";
}

// A user who may override permissions writes a write-protected file as the shell lets it.
TEST(OutputFile, PrivilegedUserWritesAWriteProtectedFile) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the right to override permissions (root)";
    sb::TempDir dir("output-file");
    // Mode 0444 denies writing even to the owner, so success depends on root's right to pass over
    // permissions. The last check expects the file to stay write-protected after its contents have
    // changed.
    write_text(dir.path("out"), kOld, 0444);
    EXPECT_EQ(write_new(dir.path("out"), Existing::replace, true), OutputStatus::ok);
    EXPECT_EQ(read_text(dir.path("out")), kNew);
    EXPECT_EQ(mode_of(dir.path("out")), 0444u);
}
} // namespace
