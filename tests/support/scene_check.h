// The walk over a scene file's size identities, for tests and generators that want to know a file is
// consistent. It reads the bytes on its own, not through the scene reader.
#pragma once

#include "tests/support/scene_builder.h"

#include <string>

namespace sb {

// Checks the file's size identities: file size and header size, the sum of the list sizes, and
// for each framed list its tag, list size, item tags, own indices, item size fields against the
// size table and the sum of the table. Returns "" when all hold, else the first that fails.
std::string firstInconsistency(const Bytes &file);

// Offsets of the items of a framed list found by walking its size table (empty when absent).
std::vector<uint32_t> itemOffsets(const Bytes &file, ListKind kind);

} // namespace sb
