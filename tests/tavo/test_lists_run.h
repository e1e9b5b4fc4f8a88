// Reads a built scene through the library with the dump and the diagnostics captured, for the list
// tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tavo/tavo.h"
#include "tests/support/scene_builder.h"

struct ListRead {
    int rc = 0;
    TavoError error;
    std::string out; // the dump
    TavoTables t;
};

// A scratch file of this test program, removed with the object.
class ScratchFile {
public:
    explicit ScratchFile(const sb::Bytes &bytes) {
        path_ = std::filesystem::temp_directory_path() /
                ("tavo_lists_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++) + ".tavo");
        std::FILE *f = std::fopen(path_.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
            ADD_FAILURE() << "cannot write " << path_;
    }
    ~ScratchFile() { std::filesystem::remove(path_); }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;
    const char *path() const { return path_.c_str(); }

private:
    static int &counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
};

enum class DumpTo { memory, devnull, none };

// Reads the bytes into fresh tables; fatal data errors come back as -1 with their messages.
inline ListRead read_scene(const sb::Bytes &bytes, DumpTo dump = DumpTo::memory) {
    ListRead r;
    ScratchFile file(bytes);
    char *text = nullptr;
    std::size_t len = 0;
    std::FILE *out = nullptr;
    if (dump == DumpTo::memory)
        out = open_memstream(&text, &len);
    else if (dump == DumpTo::devnull)
        out = std::fopen("/dev/null", "w");
    TavoReadOptions opt;
    opt.out = out;
    opt.err = nullptr;
    opt.exit_on_fatal = false;
    opt.error = &r.error;
    r.rc = tavoread_tables(r.t, file.path(), opt);
    if (out)
        std::fclose(out);
    if (text)
        r.out.assign(text, len);
    std::free(text);
    return r;
}

// The text between the line that starts with `first` and the next line starting with `stop`
// (or the end).
inline std::string section(const std::string &dump, const std::string &first, const std::string &stop) {
    std::size_t a = dump.find(first);
    if (a == std::string::npos)
        return "";
    std::size_t b = dump.find(stop, a + first.size());
    return dump.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

inline bool contains(const std::string &text, const std::string &piece) {
    return text.find(piece) != std::string::npos;
}
