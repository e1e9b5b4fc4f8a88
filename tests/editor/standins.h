// Stand-ins for the outside programs the editor starts: the kill commands, make, the ROM builder,
// the board loaders and the converter. Each records its name, arguments, working folder and
// whether it holds a socket (the editor's X connection) in a log, writes STANDIN_STDERR_<name> (when
// set) as a line on its standard error, and exits with the status that STANDIN_STATUS_<name> gives
// (0 without it). No test ever runs the real programs.
#pragma once

#include <string>
#include <vector>

struct StandinRun {
    std::string name;
    std::vector<std::string> args;
    std::string cwd;
    bool holdsSocket = false;
};

// Writes the stand-ins into `folder`, puts it first on PATH and starts an empty log there.
void installStandins(const std::string &folder);
// One more stand-in at `path` (the converter in a preview folder).
void writeStandin(const std::string &path);
std::vector<StandinRun> standinRuns();
std::vector<std::string> standinNames();
void clearStandinRuns();
// Waits (a few seconds at most) until a run of `name` is in the log: background programs.
bool waitForStandin(const std::string &name);
