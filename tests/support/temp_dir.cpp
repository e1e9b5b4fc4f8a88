/*
 * Makes a uniquely named folder with mkdtemp and deletes its tree on destruction.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace sb {

TempDir::TempDir(const std::string &prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder " + pattern);
    dir_ = pattern;
}

TempDir::~TempDir() {
    // With an error_code, a failed removal is reported here and not thrown.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

} // namespace sb
