// What the scene programs share around their main: the command line, standard output and the
// reasons a read gave no scene.
#pragma once

#include "tavo/tavo.h"

#include <string>

// True when the usage line is wanted: not between min_args and max_args arguments, or -h / --help.
bool wants_usage(int argc, char **argv, int min_args, int max_args);

// Standard output in 64 KB blocks: the dump is the programs' product and can be large.
void buffer_stdout();

// Flushes standard output; false when anything written to it was lost (full disk, closed pipe).
bool stdout_ok();

// The same, saying "PROGRAM: error writing standard output" on standard error when it fails.
bool stdout_written(const char *program);

// Why a read that returned -1 gave no scene: "cannot open the file: REASON" or "file header rejected".
std::string read_failure(const TavoError &error);

// Why a write failed: "the scene could not be written: REASON" (REASON as the system names it).
std::string write_failure(const TavoError &error);
