// Running the command-line tools from tests: a program of the build with its arguments, its standard
// output, standard error and exit status; and a scratch folder for the files they read and write.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scene_builder.h"
#include "tests/support/temp_dir.h"

struct ToolResult {
    std::string out;
    std::string err;
    int status = -1; // exit status 0..255; -1 when the program did not exit normally
};

// Runs TOOLS_BIN/program with args (no shell involved).
ToolResult run_tool(const std::string &program, const std::vector<std::string> &args);
// The same as a user without the right to override permissions: when the test runs as root the
// program runs as the unprivileged user nobody, so a permission means the same either way. The
// status is kNotRunUnprivileged (and err says why) when that cannot be done here.
constexpr int kNotRunUnprivileged = -2;
ToolResult run_tool_unprivileged(const std::string &program, const std::vector<std::string> &args);

// A fresh folder under /tmp, removed with its contents at the end of its scope.
class ScratchDir : public sb::TempDir {
public:
    ScratchDir() : sb::TempDir("tavo_tools") {}
    // Writes the bytes to the named file and returns its path.
    std::string write(const std::string &name, const sb::Bytes &bytes) const;
};

sb::Bytes read_file(const std::string &path);

// The lines of a text that begin with prefix, in order, each without its line end.
std::vector<std::string> lines_starting(const std::string &text, const std::string &prefix);

// A scene that uses every list (level-of-detail entries, an animated texture, texture images, every
// animation record type, the raw lists) and has no extension block anywhere.
void describe_scene_without_blocks(sb::SceneBuilder &b);
