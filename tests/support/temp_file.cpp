#include "tests/support/temp_file.h"

#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace sb {

TempFile::TempFile(const Bytes &bytes, const std::string &suffix) {
    // Process id and a counter keep files of parallel tests and of one test apart.
    static std::atomic<unsigned> counter{0};
    std::string name = "scene_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + suffix;
    path_ = (std::filesystem::temp_directory_path() / name).string();
    writeFileAtomically(path_, bytes);
}

TempFile::~TempFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

} // namespace sb
