// The one runner of outside programs: fork, then in the child set up the directory, the output
// and the descriptors, and exec the argument list. A close-on-exec pipe carries a failure of the
// child's set-up back to the parent, so "could not be started" is told apart from a program
// that ran and failed.
#include "tavo/run_command.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool needs_quotes(const std::string &arg) {
    if (arg.empty())
        return true;
    for (char c : arg) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     std::strchr("_@%+=:,./-", c) != nullptr;
        if (!plain)
            return true;
    }
    return false;
}

// Single quotes keep everything literal except a single quote, which closes the quote, is
// escaped, and reopens it.
std::string shell_quoted(const std::string &arg) {
    if (!needs_quotes(arg))
        return arg;
    std::string out = "'";
    for (char c : arg) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// What the child reports through the pipe when its set-up fails.
struct ChildFailure {
    int stage; // one of the Stage values
    int error; // errno
};
enum Stage { stage_chdir, stage_redirect, stage_exec, stage_fork };

[[noreturn]] void child_fail(int pipe_fd, Stage stage) {
    ChildFailure f{stage, errno};
    if (write(pipe_fd, &f, sizeof f) < 0) {
        // Nothing more can be done: the parent then sees only the exit status.
    }
    _exit(127);
}

// The child must not keep the caller's descriptors open: a background loader holding the
// editor's X connection would keep it alive after the editor quits.
void close_inherited_descriptors() {
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    long max = sysconf(_SC_OPEN_MAX);
    if (max < 0 || max > 65536)
        max = 65536;
    for (int fd = 3; fd < max; ++fd)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Runs in the child (or grandchild); only calls that are safe after fork.
[[noreturn]] void exec_child(const CommandLine &cmd, char *const *argv, int stdout_fd, int pipe_fd) {
    if (!cmd.workdir.empty() && chdir(cmd.workdir.c_str()) != 0)
        child_fail(pipe_fd, stage_chdir);
    if (stdout_fd >= 0 && stdout_fd != STDOUT_FILENO && dup2(stdout_fd, STDOUT_FILENO) < 0)
        child_fail(pipe_fd, stage_redirect);
    close_inherited_descriptors();
    execvp(argv[0], argv);
    child_fail(pipe_fd, stage_exec);
}

std::vector<char *> argv_of(const CommandLine &cmd) {
    std::vector<char *> argv;
    for (const std::string &arg : cmd.args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

// Reads the child's report: 0 when the program started (the pipe closed on exec), else the
// reason it did not.
int start_failure(int pipe_fd, const CommandLine &cmd) {
    ChildFailure f{};
    ssize_t n;
    while ((n = read(pipe_fd, &f, sizeof f)) < 0 && errno == EINTR) {
    }
    close(pipe_fd);
    if (n != static_cast<ssize_t>(sizeof f))
        return 0;
    const char *reason = std::strerror(f.error);
    switch (f.stage) {
    case stage_chdir:
        std::fprintf(stderr, "Can't change to directory %s: %s\n", cmd.workdir.c_str(), reason);
        break;
    case stage_redirect:
        std::fprintf(stderr, "Can't redirect the output of %s: %s\n", cmd.args[0].c_str(), reason);
        break;
    default:
        std::fprintf(stderr, "Can't run %s: %s\n", cmd.args[0].c_str(), reason);
        break;
    }
    return f.error ? f.error : ECHILD;
}

// Forks with the report pipe open; returns the child's pid (0 in the child) or -1 with `error` set.
pid_t fork_with_pipe(const CommandLine &cmd, int pipe_fds[2], int &error) {
    if (cmd.args.empty()) {
        std::fputs("Can't run an empty command.\n", stderr);
        error = EINVAL;
        return -1;
    }
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        error = errno;
        std::fprintf(stderr, "Can't start %s: %s\n", cmd.args[0].c_str(), std::strerror(error));
        return -1;
    }
    // Buffered trace output must come out before anything the child prints.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        error = errno;
        std::fprintf(stderr, "Can't start %s: %s\n", cmd.args[0].c_str(), std::strerror(error));
        close(pipe_fds[0]);
        close(pipe_fds[1]);
    }
    return pid;
}

} // namespace

std::string CommandLine::text() const {
    std::string line;
    for (const std::string &arg : args) {
        if (!line.empty())
            line += ' ';
        line += shell_quoted(arg);
    }
    if (workdir.empty())
        return line;
    return "(cd " + shell_quoted(workdir) + " ; " + line + ")";
}

CommandResult run_command(const CommandLine &cmd, int stdout_fd) {
    CommandResult result;
    int fds[2];
    std::vector<char *> argv = argv_of(cmd);
    pid_t pid = fork_with_pipe(cmd, fds, result.error);
    if (pid < 0)
        return result;
    if (pid == 0)
        exec_child(cmd, argv.data(), stdout_fd, fds[1]);
    close(fds[1]);
    result.error = start_failure(fds[0], cmd);
    int status = wait_for(pid);
    if (result.error)
        return result;
    if (status < 0) {
        result.error = errno;
        std::fprintf(stderr, "Can't wait for %s: %s\n", argv[0], std::strerror(result.error));
        return result;
    }
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
        result.status = 128 + result.signal;
    }
    return result;
}

// The intermediate child starts the program and ends at once; the program is then adopted by
// the system, which reaps it when it ends.
CommandResult start_command(const CommandLine &cmd) {
    CommandResult result;
    int fds[2];
    std::vector<char *> argv = argv_of(cmd);
    pid_t pid = fork_with_pipe(cmd, fds, result.error);
    if (pid < 0)
        return result;
    if (pid == 0) {
        setsid();
        pid_t program = fork();
        if (program < 0)
            child_fail(fds[1], stage_fork);
        if (program == 0)
            exec_child(cmd, argv.data(), -1, fds[1]);
        _exit(0);
    }
    close(fds[1]);
    wait_for(pid);
    result.error = start_failure(fds[0], cmd);
    result.status = result.error ? -1 : 0;
    return result;
}
