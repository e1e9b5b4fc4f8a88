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
// them out; other layouts give equivalent data). `file` names the binary in error and warning
// messages; `warnings`, when given, receives what the block holds that will not play as it
// should ("FILE: ends inside .track 2 ...": a block cut short inside a sequence).
std::string disassemble(std::span<const std::uint8_t> block, BlockKind kind, const std::string &file,
                        std::vector<std::string> *warnings = nullptr);
// Whether a block is a song by the format's own rules, wherever its tables lie: words 1 to 3
// non-zero, the track table within the first 1024 bytes, the three tables of N words inside the
// block, and every non-zero offset of a track inside it.
bool isSongBlock(std::span<const std::uint8_t> block);
// Song or effect bank: a song by the rules above, unless another producer's layout reads as an
// effect bank too.
BlockKind guessKind(std::span<const std::uint8_t> block);

// The one- or two-byte count encoding.
void putCount(Bytes &out, unsigned count);

} // namespace music
