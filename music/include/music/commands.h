// The sequence command set as the assembler and disassembler see it: name, byte and operand kinds.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace music {

enum class Operand : std::uint8_t {
    U8,        // unsigned byte 0..255
    S8,        // signed byte -128..127
    Base8,     // byte written as -128..255 (stored as its low 8 bits)
    U16,       // big-endian 16-bit word
    Count,     // one- or two-byte count, 0..32767
    Envelope,  // count: envelope table index, or the name of a .envelope
    EnvDef,    // seven bytes of an envelope definition, or the name of a .envelope
    DrumMap,   // byte: drum map table index, or the name of a .drummap
    LoopCount, // byte; "forever" is 255
    SeqLabel,  // 16-bit offset from the start of the note sequence (a label of the sequence)
    VolLabel,  // 16-bit offset from the start of the volume track
    BendLabel, // 16-bit offset from the start of the pitch-bend track
};

// What a command changes in how the notes after it are written: with a velocity byte or without, with
// a length each or one fixed length. The assembler and the disassembler both follow these changes.
enum class NoteMode : std::uint8_t {
    None,
    VelocityOn,  // each note carries its velocity byte after the note
    VelocityOff, // notes carry no velocity
    FixedLength, // notes carry no length: the command's count is every note's length
    LengthOnce,  // with a fixed length, the next note carries a length of its own
};

struct Command {
    std::string_view name; // as written in sources (the handler's name without its leading F)
    std::uint8_t byte;
    std::vector<Operand> operands;
    NoteMode mode = NoteMode::None;
};

// All 42 commands in byte order: commandTable()[i].byte == 0x80 + i.
const std::vector<Command> &commandTable();
// The command of a name (case-insensitive, with or without the leading F); null if there is none.
const Command *findCommand(std::string_view name);

constexpr std::uint8_t kFirstCommand = 0x80;
constexpr std::uint8_t kLastCommand = 0xA9;
// Note bytes lie below the commands; this one is a rest that releases the sounding note.
constexpr std::uint8_t kReleaseNote = 0x60;
// The largest count (two bytes, 15 bits); as a note length it holds the note until the channel stops.
constexpr unsigned kMaxCount = 0x7FFF;
constexpr unsigned kHoldForever = kMaxCount;

} // namespace music
