// The runner of outside programs: exit statuses, working folder, output into a file, arguments
// untouched by any shell, no inherited descriptors, and background starts that leave no child.
#include "tavo/run_command.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder whose "work" subfolder is the process's current directory, with
// "sub dir" beside it, so relative command folders such as "../sub dir" resolve. The current
// directory belongs to the whole process, hence saved_cwd.
class RunCommand : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string, which afterwards
        // names the folder created.
        std::string tmpl = (fs::temp_directory_path() / "run_command_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        // Tests compare this path with the output of pwd -P, which has symbolic links resolved, so
        // links in the temporary path must be resolved here too.
        dir = fs::canonical(tmpl);
        fs::create_directories(dir / "work");
        fs::create_directories(dir / "sub dir");
        saved_cwd = fs::current_path();
        fs::current_path(dir / "work");
    }
    void TearDown() override {
        // Step out before deleting, or the process would be left in a folder that no longer
        // exists.
        fs::current_path(saved_cwd);
        fs::remove_all(dir);
    }

    // The capture redirects descriptor 2 itself, so last_stderr holds the runner's messages
    // together with anything the program wrote. Each call replaces it.
    CommandResult run(const CommandLine &cmd, int fd = -1) {
        testing::internal::CaptureStderr();
        const CommandResult result = run_command(cmd, fd);
        last_stderr = testing::internal::GetCapturedStderr();
        return result;
    }
    // Runs `cmd` with its standard output in a file and returns what it wrote.
    std::string output_of(const CommandLine &cmd, int *status = nullptr) {
        std::string path = (dir / "out.txt").string();
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        int rc = run(cmd, fd).status;
        close(fd);
        if (status)
            *status = rc;
        return read_text(path);
    }
    // A file that does not exist yet reads as an empty string; the polling loop of the background
    // test relies on that.
    static std::string read_text(const fs::path &path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    fs::path dir;
    fs::path saved_cwd;
    std::string last_stderr;
};

// The result carries the system's reason a program did not start, so the caller can name it.
TEST_F(RunCommand, ReturnsTheExitStatusOrMinusOneWithTheReasonWhenNothingStarted) {
    // An ordinary folder: executing a directory is refused with EACCES.
    fs::create_directories(dir / "locked");
    // A file created through a stream has no execute permission, which gives EACCES as well.
    std::ofstream(dir / "not-executable") << "exit 0\n";
    struct Case {
        CommandLine cmd;
        int status;
        int error;
        const char *message;
    };
    // A program killed by signal 9 is expected as 128 + 9 = 137, while -1 stands for a command
    // that did not start, with the errno value beside it.
    const Case cases[] = {
        {{"", {"/bin/sh", "-c", "exit 0"}}, 0, 0, ""},
        {{"", {"sh", "-c", "exit 3"}}, 3, 0, ""},
        {{"", {"/bin/sh", "-c", "kill -9 $$"}}, 128 + 9, 0, ""},
        {{"", {"./no-such-program"}}, -1, ENOENT, "Can't run ./no-such-program: No such file"},
        {{"", {"no-such-program-on-path"}}, -1, ENOENT, "Can't run no-such-program-on-path: "},
        {{"", {(dir / "not-executable").string()}}, -1, EACCES, "Can't run "},
        {{"", {(dir / "locked").string()}}, -1, EACCES, "Can't run "},
        {{"../no-such-folder", {"/bin/true"}}, -1, ENOENT, "Can't change to directory ../no-such-folder: "},
        {{"", {}}, -1, EINVAL, "Can't run an empty command."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cmd.text());
        const CommandResult result = run(c.cmd);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.error, c.error) << std::strerror(result.error);
        // rfind from position 0 can match only at the start, so this is a prefix test that leaves
        // the system's wording after it open. An empty message matches whatever was captured.
        EXPECT_EQ(last_stderr.rfind(c.message, 0), 0u) << last_stderr;
    }
}

// The program runs in its folder, writes into the given file, and gets every argument whole.
TEST_F(RunCommand, RunsInItsFolderWithOutputInAFileAndArgumentsWhole) {
    // Each piece would leave evidence if a shell parsed it: blanks split, the touch commands
    // create files, quotes vanish and the star expands.
    const std::string hostile = "a b;touch pwned $(touch pwned2) `touch pwned3` 'q' \"d\" * \\";
    // The last "sh" becomes $0, so the arguments added below start at $1, where the loop begins.
    // The angle brackets make an empty argument visible as <>.
    CommandLine cmd{"../sub dir", {"sh", "-c", "pwd -P; for a; do printf '<%s>\\n' \"$a\"; done", "sh"}};
    cmd.add(hostile).add("");
    int status = -2;
    std::string out = output_of(cmd, &status);
    EXPECT_EQ(status, 0) << last_stderr;
    EXPECT_EQ(out, (dir / "sub dir").string() + "\n<" + hostile + ">\n<>\n");
    for (const char *name : {"pwned", "pwned2", "pwned3"}) {
        EXPECT_FALSE(fs::exists(dir / "sub dir" / name)) << name;
        EXPECT_FALSE(fs::exists(dir / "work" / name)) << name;
    }
}

// A descriptor the caller holds open (as the editor holds its X connection) is not inherited.
TEST_F(RunCommand, TheProgramInheritsOnlyTheStandardDescriptors) {
    int held = open((dir / "held").c_str(), O_WRONLY | O_CREAT, 0600);
    // Below 3 it would be a standard descriptor, which the program is meant to have.
    ASSERT_GE(held, 3);
    // $$ is the shell's own process id, so it inspects its own descriptors. "checked" is printed
    // either way, so an empty output cannot pass for success.
    std::string probe = "test -e /proc/$$/fd/" + std::to_string(held) + " && echo held; echo checked";
    std::string out = output_of({"", {"sh", "-c", probe}});
    close(held);
    EXPECT_EQ(out, "checked\n");
}

TEST_F(RunCommand, StartInTheBackgroundReturnsAtOnceAndLeavesNoChild) {
    std::string marker = (dir / "marker").string();
    int held = open((dir / "held").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(held, 3);
    // The sleep of 300 ms is longer than the 250 ms allowed below, so a start that waited for the
    // program would miss the limit. The descriptor must stay open here until the start has
    // returned, or there would be nothing to inherit.
    std::string script = "sleep 0.3; test -e /proc/$$/fd/" + std::to_string(held) +
                         " && echo held >> \"$1\"; pwd -P >> \"$1\"";
    CommandLine cmd{"../sub dir", {"sh", "-c", script, "sh", marker}};
    auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(start_command(cmd).status, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(250));
    EXPECT_FALSE(fs::exists(marker)) << "start_command waited for the program";
    int status;
    // With WNOHANG a child still running would give 0 and a finished one its process id; -1 with
    // ECHILD means there is no child at all.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "the program is a child of the caller";
    EXPECT_EQ(errno, ECHILD);
    close(held);
    // With no child to wait for, completion is seen by polling for a whole line, for at most 100 x
    // 30 ms = 3 s.
    for (int i = 0; i < 100 && read_text(marker).find('\n') == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // An inherited descriptor would have put a "held" line first, so the exact comparison covers
    // that too.
    EXPECT_EQ(read_text(marker), (dir / "sub dir").string() + "\n");

    testing::internal::CaptureStderr();
    // Even for a background start, the failure to find the program must reach the caller in the
    // result.
    const CommandResult missing = start_command({"", {"no-such-program-on-path"}});
    EXPECT_EQ(missing.status, -1);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Can't run no-such-program-on-path: ", 0), 0u);
}

TEST(CommandLineText, QuotesWhatAShellWouldSplitOrExpand) {
    CommandLine cmd{"../oviprev", {"./tavobake", "-label", "a b", "it's", "", "x;rm", "/o/f-1.c"}};
    // A single quote cannot stand inside single quotes, so it's becomes 'it', an escaped quote,
    // then 's'. The empty argument needs '' to remain an argument.
    EXPECT_EQ(cmd.text(), "(cd ../oviprev ; ./tavobake -label 'a b' 'it'\\''s' '' 'x;rm' /o/f-1.c)");
    EXPECT_EQ((CommandLine{"", {"make"}}).text(), "make");
}

} // namespace

// A program that exits with 137 and one killed by signal 9 share the status; only the signal says
// which of the two happened.
TEST_F(RunCommand, TellsASignalFromAnExitStatusAbove128) {
    const CommandResult chosen = run_command({"", {"/bin/sh", "-c", "exit 137"}});
    EXPECT_EQ(chosen.status, 137);
    // A status above 128 is ambiguous by itself; signal stays 0 when the program chose to exit.
    EXPECT_EQ(chosen.signal, 0);
    const CommandResult killed = run_command({"", {"/bin/sh", "-c", "kill -9 $$"}});
    EXPECT_EQ(killed.status, 137);
    EXPECT_EQ(killed.signal, 9);
}
