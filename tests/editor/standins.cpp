#include "standins.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Fields of a log line: name and arguments separated by \037, then \036 and the folder, then
// \036socket when the program holds one. No argument a test uses contains these bytes (nor ends
// in a newline, which $(...) would drop).
// The line is put together first and written with one call, so a background program writing
// while a test reads the log never shows as half a line.
const char script[] = R"SH(#!/bin/sh
name=${0##*/}
line=$name
for a in "$@"; do line=$(printf '%s\037%s' "$line" "$a"); done
line=$(printf '%s\036%s' "$line" "$(pwd -P)")
for fd in /proc/$$/fd/*; do
    case $(readlink "$fd") in socket:*) line=$(printf '%s\036socket' "$line") ;; esac
done
printf '%s\n' "$line" >> "$OVI_STANDIN_LOG"
eval "complaint=\${STANDIN_STDERR_$name:-}"
[ -z "$complaint" ] || printf '%s\n' "$complaint" >&2
eval "status=\${STANDIN_STATUS_$name:-0}"
# A status above 128 stands for a signal, as the shell reports one: the stand-in is then ended by
# that signal for real.
[ "$status" -le 128 ] || kill -$((status - 128)) $$
exit "$status"
)SH";

std::string logPath() {
    const char *log = std::getenv("OVI_STANDIN_LOG");
    return log ? log : "";
}

std::vector<std::string> split(const std::string &text, char sep) {
    std::vector<std::string> parts;
    std::string::size_type start = 0, at;
    while ((at = text.find(sep, start)) != std::string::npos) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

void writeStandin(const std::string &path) {
    std::ofstream(path) << script;
    chmod(path.c_str(), 0755);
}

void installStandins(const std::string &folder) {
    for (const char *name : {"killzelk", "killmurn", "make", "trevask", "zelk", "murn", "tavobake"})
        writeStandin(folder + "/" + name);
    const char *path = std::getenv("PATH");
    setenv("PATH", (folder + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
    setenv("OVI_STANDIN_LOG", (folder + "/runs.log").c_str(), 1);
    clearStandinRuns();
}

void clearStandinRuns() {
    std::ofstream(logPath(), std::ios::trunc);
}

std::vector<StandinRun> standinRuns() {
    std::vector<StandinRun> runs;
    std::ifstream in(logPath());
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> parts = split(line, '\036');
        std::vector<std::string> words = split(parts[0], '\037');
        StandinRun run;
        run.name = words[0];
        run.args.assign(words.begin() + 1, words.end());
        run.cwd = parts.size() > 1 ? parts[1] : "";
        run.holdsSocket = parts.size() > 2;
        runs.push_back(run);
    }
    return runs;
}

std::vector<std::string> standinNames() {
    std::vector<std::string> names;
    for (const StandinRun &run : standinRuns())
        names.push_back(run.name);
    return names;
}

bool waitForStandin(const std::string &name) {
    for (int i = 0; i < 200; ++i) {
        for (const StandinRun &run : standinRuns())
            if (run.name == name)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
