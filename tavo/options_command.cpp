// The converter's argument list and the runner that starts outside programs without a shell.
#include "tavo/options.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool needs_quotes(std::string_view arg) {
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

// Single quotes keep everything literal except a single quote, which closes the quote,
// is escaped, and reopens it.
std::string shell_quoted(std::string_view arg) {
    if (!needs_quotes(arg))
        return std::string(arg);
    std::string out = "'";
    for (char c : arg) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Between fork and exec only plain system calls are safe, so the message goes out in pieces.
[[noreturn]] void child_failed(const char *what, const char *name) {
    const char *reason = std::strerror(errno);
    for (const char *piece : {what, name, ": ", reason, "\n"})
        if (write(STDERR_FILENO, piece, std::strlen(piece)) < 0)
            break;
    _exit(127);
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

CommandLine cmd_tavobake() {
    const TavobakeOpts &o = ngops;
    CommandLine cmd{"../oviprev", {"./tavobake"}};
    auto with_value = [&cmd](const char *option, const char *value) {
        if (*value != '\0')
            cmd.add(option, value);
    };
    auto flag = [&cmd](const char *option, const char *field) {
        if (*field != '\0')
            cmd.add(option);
    };
    with_value("-scale", o.scale);
    if (*o.tavoinfo != '\0')
        cmd.add("-tavoinfo", set_abs_path(o.dirname, o.tavoinfo));
    with_value("-vtxshare", o.number_vertex);
    with_value("-vtxcache", o.cache_size);
    with_value("-regmask", o.regmask);
    flag("-nocomdef", o.nocomdef);
    flag("-strictflat", o.strictflat);
    flag("-noalignpad", o.noalignpad);
    flag("-nogeomclr", o.nogeomclr);
    with_value("-outobj", o.outputobj);
    with_value("-outmask", o.outmask);
    with_value("-preview", o.preview);
    flag("-strictcidx", o.strictcidx);
    with_value("-vtxseg", o.vtxseg);
    with_value("-imgseg", o.imgseg);
    with_value("-clutseg", o.clutseg);
    return cmd;
}

int run_command(const CommandLine &cmd) {
    if (cmd.args.empty()) {
        std::fputs("Can't run an empty command.\n", stderr);
        return -1;
    }
    std::vector<char *> argv;
    for (const std::string &arg : cmd.args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);

    // Buffered trace output must come out before anything the child prints.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        std::fprintf(stderr, "Can't start %s: %s\n", argv[0], std::strerror(errno));
        return -1;
    }
    if (pid == 0) {
        if (!cmd.workdir.empty() && chdir(cmd.workdir.c_str()) != 0)
            child_failed("Can't change to directory ", cmd.workdir.c_str());
        execvp(argv[0], argv.data());
        child_failed("Can't run ", argv[0]);
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "Can't wait for %s: %s\n", argv[0], std::strerror(errno));
            return -1;
        }
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}
