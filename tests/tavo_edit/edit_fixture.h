// What the editing model's tests share: a scene read into the process tables, written back, and
// read again with its dump.
#pragma once

#include "tavo/tavo.h"
#include "tavo/writer.h"
#include "tests/support/scene_builder.h"

#include <cstdio>
#include <string>
#include <vector>

namespace edit_test {

// Reads `bytes` into the process tables (no dump); true when the read completed.
inline bool load(const sb::Bytes &bytes) {
    std::FILE *f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    std::string path = "/proc/self/fd/" + std::to_string(fileno(f));
    TavoReadOptions opt;
    opt.out = nullptr;
    opt.err = nullptr;
    opt.exit_on_fatal = false;
    int status = tavoread(path.c_str(), opt);
    std::fclose(f);
    return status == 0;
}

inline bool loadFile(const char *path) {
    TavoReadOptions opt;
    opt.out = nullptr;
    opt.err = nullptr;
    opt.exit_on_fatal = false;
    return tavoread(path, opt) == 0;
}

// The process tables as the writer writes them, read back into `back` with the dump.
struct Saved {
    sb::Bytes bytes;
    TavoTables back;
    std::string dump;
    int status = -1;
    bool clean() const { return status == 0 && dump.find("Warning") == std::string::npos; }
};

inline Saved save() {
    Saved s;
    tavowrite_memory(tavo_tables, s.bytes);
    std::FILE *in = std::tmpfile();
    std::FILE *out = std::tmpfile();
    std::fwrite(s.bytes.data(), 1, s.bytes.size(), in);
    std::fflush(in);
    std::string path = "/proc/self/fd/" + std::to_string(fileno(in));
    TavoReadOptions opt;
    opt.out = out;
    opt.err = nullptr;
    opt.exit_on_fatal = false;
    s.status = tavoread_tables(s.back, path.c_str(), opt);
    std::rewind(out);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;)
        s.dump.append(buf, n);
    std::fclose(in);
    std::fclose(out);
    return s;
}

// The text of name record `index` of `t`, as the dump shows it.
inline std::string nameText(const TavoTables &t, u32 index) {
    if (index >= t.tavoname.size())
        return "(none)";
    const Name_area &n = t.tavoname[index];
    std::string text(n.node_name.begin(), n.node_name.end());
    text.resize(std::min<std::size_t>(
        std::min<std::size_t>(n.h.name_size - n.h.name_header_size, text.size()), text.find('\0')));
    return text;
}

} // namespace edit_test
