// Starting outside programs. Every program of the kit is started from an argument list and never
// through a shell, so blanks, quotes, ";" or "$(...)" in a file name or an option value reach the
// program unchanged and run nothing else.
#pragma once

#include <string>
#include <vector>

// A program with its arguments and the directory it runs in (empty: the caller's).
struct CommandLine {
    std::string workdir;
    std::vector<std::string> args; // args[0] is the program, looked up on PATH unless it has a "/"

    CommandLine &add(std::string arg) {
        args.push_back(std::move(arg));
        return *this;
    }
    CommandLine &add(std::string option, std::string value) {
        return add(std::move(option)).add(std::move(value));
    }
    // The command as one line a user could paste into a shell ("(cd DIR ; PROG ARGS)", arguments
    // quoted where a shell would split or expand them). Only traces use it; the runner never does.
    std::string text() const;
};

// What became of a program the runner was asked to run.
struct CommandResult {
    // The exit status, or 128 + the signal number when a signal ended it; -1 when the program could
    // not be started (no such program or directory) or not waited for.
    int status = -1;
    // The system's reason (errno) when it could not be started or waited for, else 0: carried here
    // because errno itself is long overwritten when the caller tells the user.
    int error = 0;
    // The signal that ended it, else 0: a status above 128 alone cannot tell a signal from an exit
    // status a program chose.
    int signal = 0;

    bool started() const { return status >= 0; }
};

// Runs `cmd` and waits for it. The program's standard output goes to `stdout_fd` when that is not
// -1. When it cannot be started the reason also goes to standard error. The program inherits no
// descriptor of the caller beyond 0, 1 and 2 (the editor's X connection in particular).
CommandResult run_command(const CommandLine &cmd, int stdout_fd = -1);

// Starts `cmd` in the background and returns at once, keeping no handle on it: the program is
// not the caller's child, so it never lingers as a zombie, and it runs in a session of its own.
// The status is 0 when it was started; otherwise -1 with the reason, also on standard error.
CommandResult start_command(const CommandLine &cmd);
