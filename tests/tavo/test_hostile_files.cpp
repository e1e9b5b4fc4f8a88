// Damaged scene files found by fuzzing (tests/data/fuzz/): each reads under both rule sets without
// ending the process, its dump stays in proportion to the file, and a successful read with the
// library's rules is written back as exactly the bytes read.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tavo/writer.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputs() {
    std::vector<fs::path> files;
    for (const char *dir : {"tests/data/fuzz/fuzz_tavo_read", "tests/data/fuzz/fuzz_tavo_links"})
        if (fs::is_directory(dir))
            for (const auto &e : fs::directory_iterator(dir))
                files.push_back(e.path());
    return files;
}

ssize_t count_bytes(void *cookie, const char *, std::size_t n) {
    *static_cast<std::uint64_t *>(cookie) += n;
    return ssize_t(n);
}

TEST(HostileFiles, ReadBoundedAndRewriteExactly) {
    std::vector<fs::path> files = inputs();
    ASSERT_FALSE(files.empty());
    for (const fs::path &path : files) {
        SCOPED_TRACE(path.string());
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        for (bool older : {false, true}) {
            std::uint64_t dumped = 0;
            cookie_io_functions_t io{};
            io.write = count_bytes;
            std::FILE *out = fopencookie(&dumped, "w", io);
            ASSERT_NE(out, nullptr);
            TavoTables t;
            TavoReadOptions opt;
            opt.rules.older = older;
            opt.out = out;
            opt.err = nullptr;
            opt.exit_on_fatal = false;
            int rc = tavoread_tables(t, path.c_str(), opt);
            std::fclose(out);
            EXPECT_LT(dumped, 64 * bytes.size() + (1u << 20)) << (older ? "older rules" : "own rules");
            if (older || rc != 0)
                continue;
            std::vector<std::uint8_t> again;
            tavowrite_memory(t, again);
            EXPECT_EQ(again, bytes);
        }
    }
}

} // namespace
