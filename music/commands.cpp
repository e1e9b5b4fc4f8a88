// The command table shared by the assembler and the disassembler.
#include "music/commands.h"

#include <cctype>

namespace music {

// The table is built on the first call and lives until the program ends, so pointers to its rows
// stay valid. Rows must stay in byte order from 0x80 without gaps, because the disassembler takes
// a row by its distance from the first command: 0x9B is row 27. Operands are listed in the order
// their bytes follow the command.
const std::vector<Command> &commandTable() {
    using enum Operand;
    using enum NoteMode;
    static const std::vector<Command> table = {
        {"stop", 0x80, {}},
        {"wave", 0x81, {Count}},
        {"port", 0x82, {U8}},
        {"portoff", 0x83, {}},
        {"defa", 0x84, {EnvDef}},
        {"tempo", 0x85, {U8}},
        {"cutoff", 0x86, {U16}},
        {"endit", 0x87, {U8}},
        {"vibup", 0x88, {U8, U8, U8}},
        {"vibdown", 0x89, {U8, U8, U8}},
        {"viboff", 0x8A, {}},
        {"length", 0x8B, {Count}, FixedLength},
        {"ignore", 0x8C, {}, LengthOnce},
        {"trans", 0x8D, {S8}},
        {"ignore_trans", 0x8E, {}},
        {"distort", 0x8F, {S8}},
        {"envelope", 0x90, {Envelope}},
        {"envoff", 0x91, {}},
        {"envon", 0x92, {}},
        {"troff", 0x93, {}},
        {"tron", 0x94, {}},
        {"for", 0x95, {LoopCount}},
        {"next", 0x96, {}},
        {"wobble", 0x97, {S8, U8, U8}},
        {"wobbleoff", 0x98, {}},
        {"velon", 0x99, {}, VelocityOn},
        {"veloff", 0x9A, {}, VelocityOff},
        {"velocity", 0x9B, {U8}, VelocityOff},
        {"pan", 0x9C, {U8}},
        {"stereo", 0x9D, {U8, U8}},
        {"drums", 0x9E, {DrumMap}},
        {"drumsoff", 0x9F, {}},
        {"print", 0xA0, {U8}},
        {"goto", 0xA1, {SeqLabel, VolLabel, BendLabel}},
        {"reverb", 0xA2, {U8}},
        {"randnote", 0xA3, {U8, Base8}},
        {"randvolume", 0xA4, {U8, Base8}},
        {"randpan", 0xA5, {U8, Base8}},
        {"volume", 0xA6, {U8}},
        {"startfx", 0xA7, {Count}},
        {"bendrange", 0xA8, {U8}},
        {"sweep", 0xA9, {U8}},
    };
    return table;
}

namespace {
// Only a is folded to lower case, so b must be lower case already, as the table's names are. The
// cast keeps tolower defined for characters above 127.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    }
    return true;
}
} // namespace

// Ignores case and accepts one extra leading F, so "Wave", "fwave" and "FWAVE" all find wave.
// Returns null for an unknown name.
const Command *findCommand(std::string_view name) {
    for (const Command &c : commandTable()) {
        if (sameName(name, c.name))
            return &c;
        if (name.size() == c.name.size() + 1 && (name[0] == 'F' || name[0] == 'f') &&
            sameName(name.substr(1), c.name))
            return &c;
    }
    return nullptr;
}

} // namespace music
