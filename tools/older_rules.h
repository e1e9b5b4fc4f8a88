// What the command-line check and rewrite tools share: the older layout rules they read and write
// with, and the checks around a read.
#pragma once

#include "tavo/tavo.h"

inline constexpr TavoRules older_rules{.older = true};

// True when any extension length of the tables is non-zero: file header, scene, a list or an item.
// The older rules neither keep nor write such blocks, so a file written from these tables would not
// match its own size fields.
bool has_extension_blocks(const TavoTables &t);
