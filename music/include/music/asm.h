// kivasm's core: readable sources to song blocks and effect banks, and back.
//
// The source language is described in music/README.md. A source holds either a song (.track,
// .volume, .bend sections, an envelope table and drum maps) or an effect bank (.effect sections).
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace music {

using Bytes = std::vector<std::uint8_t>;

// A fault in a source, or in a binary being disassembled. what() is the whole message:
// "FILE:LINE:COLUMN: ..." for sources, "FILE: ..." for binaries.
class AsmError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class BlockKind { Song, Effects };

struct Assembled {
    BlockKind kind = BlockKind::Song;
    Bytes bytes;
    // "FILE:LINE:COLUMN: warning: ..." for sources that assemble but will not play as written.
    std::vector<std::string> warnings;
};

// Assembles a source; `file` names it in error messages.
Assembled assemble(std::string_view source, const std::string &file);

// Source text that assembles to exactly the given block (for blocks laid out as assemble lays
// them out; other layouts give equivalent data). `file` names the binary in error messages.
std::string disassemble(std::span<const std::uint8_t> block, BlockKind kind, const std::string &file);
// Song or effect bank, judged from the header: a song's three track tables follow its header.
BlockKind guessKind(std::span<const std::uint8_t> block);

// The one- or two-byte count encoding.
void putCount(Bytes &out, unsigned count);

} // namespace music
