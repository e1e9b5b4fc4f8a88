// What both programs do the same way: the usage check, loading the input, and error lines.
#pragma once

#include "krimpa/file_io.h"

#include <cstdint>
#include <string>

namespace krimpa {

// Prints "FILE <what>![<path>]" on the standard error stream.
void report(const char *what, const std::string &path);

// Checks for a file argument and reads that file whole. On failure prints the usage line or the
// file's error and returns false; the caller then exits with status 1.
bool load_input(int argc, char **argv, const char *usage, std::uint64_t max_size, std::string &name,
                FileBytes &data);

// Runs a program's body; running out of memory is reported ("OUT OF MEMORY![FILE]") and ends
// with status 1 like any other failure, a pending output removing its temporary file as the stack
// unwinds.
int run_main(int argc, char **argv, int (*run)(int, char **));

} // namespace krimpa
