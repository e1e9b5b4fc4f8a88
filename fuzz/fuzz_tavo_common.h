// What the scene targets share: the fuzz input as a scene file on disk (the reader reads files).
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tavo/tavo.h"

// The input written to a file of this process; the path stays the same for every run.
inline const char *scene_file(const std::uint8_t *data, std::size_t size) {
    static std::string path = "/tmp/ovi_fuzz_scene_" + std::to_string(getpid()) + ".tavo";
    std::FILE *fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        std::abort();
    if (size && std::fwrite(data, 1, size, fp) != size)
        std::abort();
    if (std::fclose(fp) != 0)
        std::abort();
    return path.c_str();
}

// Reads a scene file into t through the library: the dump to out (nullptr: none), diagnostics kept
// only in error, fatal errors returned. True when the read succeeded.
inline bool read_scene(const char *path, const TavoRules &rules, TavoTables &t, std::FILE *out = nullptr,
                       TavoError *error = nullptr) {
    TavoReadOptions opt;
    opt.rules = rules;
    opt.out = out;
    opt.err = nullptr;
    opt.exit_on_fatal = false;
    opt.error = error;
    return tavoread_tables(t, path, opt) == 0;
}
