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

} // namespace krimpa
