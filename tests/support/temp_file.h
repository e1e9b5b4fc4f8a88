// A scene file on disk for the length of a test: programs and the reader take paths.
#pragma once

#include "tests/support/scene_builder.h"

#include <string>

namespace sb {

class TempFile {
public:
    // Writes the bytes to a new file of its own in the temporary folder.
    explicit TempFile(const Bytes &bytes, const std::string &suffix = ".tavo");
    ~TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

} // namespace sb
