// Decoding a graph node's name ("obj_12": kind word, underscore, decimal index) into the record
// it stands for. Needs no X, so link editing and the node dialogs can share it and tests run
// without a display.
#pragma once

#include <cstdint>

// The record tag of the node's kind, 0 for a name that stands for no record (LOD nodes, names
// without an underscore, unknown kind words). Traces the kind word on standard output.
std::uint32_t tagofnd(const char *name);
// The decimal index after the first underscore (leading digits only; 0 when there are none or the
// name has no underscore). Traces the index text on standard output.
std::uint32_t indexofnd(const char *name);
