// How a note sequence ends, for the assembler, the disassembler and kivrender alike.
#pragma once

#include <cstdint>
#include <span>

namespace music {

// Whether the player, reading the sequence from its start, stops or jumps at its last item
// instead of running on past its end: a stop, a goto, the next of a loop that never runs out, or a
// note held for ever. Judged on the bytes as the player decodes them (note modes followed, raw
// data included), so that what the disassembler shows as commands passes the same check as what
// was written as commands (tests/data/fuzz/fuzz_kivasm/raw-drumsoff-without-stop.kas). An operand
// cut off by the end, or a byte that is no command last, does not end a sequence.
bool sequenceEndsClosed(std::span<const std::uint8_t> bytes);

} // namespace music
