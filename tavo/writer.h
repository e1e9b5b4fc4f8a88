// Writing a scene: the calls beyond tavowrite (tavo/tavo.h) for callers that need the error back, a
// table set of their own, or the file's bytes in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "tavo/tavo.h"

struct TavoWriteOptions {
    TavoRules rules{};
    std::FILE *err = stderr;    // "Output File Open Error" / "Output File Write Error"; nullptr: silent
    TavoError *error = nullptr; // filled with the outcome when given
};

// Writes the tables t to filename through a temporary file in the same folder, renamed over filename
// only when every byte was written, flushed and closed: a failed write leaves the old file as it was.
// A filename that is not a regular file (a device, a pipe) is written in place. Returns 0 on success,
// -1 when the output cannot be created or written (the message is on opt.err and in opt.error).
int tavowrite_tables(const TavoTables &t, const char *filename, const TavoWriteOptions &opt = {});

// The bytes of the file that tavowrite would write, appended to out (for tests and fuzzers).
void tavowrite_memory(const TavoTables &t, std::vector<std::uint8_t> &out, const TavoRules &rules = {});
