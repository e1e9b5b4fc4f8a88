// The command set is written twice, as the assembler's table and as the player's handlers. Every
// command the assembler knows, assembled once, must be read by the player's handler exactly to the
// end of the operands the assembler wrote, and must change how notes are read exactly as the
// table's note mode says (the assembler and disassembler follow the mode, the player its handler).
#include "kiv_fixture.h"
#include "kiv_layout.h"
#include "player_internal.h"

#include "music/asm.h"
#include "music/commands.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using music::Operand;

// An operand the assembler accepts for each kind; counts above 127 take the two-byte form.
std::string operandText(Operand kind) {
    switch (kind) {
    case Operand::U8:
        return "5";
    case Operand::S8:
        return "-2";
    case Operand::Base8:
        return "-3";
    case Operand::U16:
        return "300";
    case Operand::Count:
        return "200";
    case Operand::Envelope:
    case Operand::EnvDef:
        return "e";
    case Operand::DrumMap:
        return "d";
    case Operand::LoopCount:
        return "2";
    case Operand::SeqLabel:
        return "top";
    case Operand::VolLabel:
    case Operand::BendLabel:
        return "0";
    }
    return "";
}

// One track: the command (after `for 2` when it is `next`), then `stop`.
std::string trackSource(const music::Command &c) {
    std::string line(c.name);
    for (Operand kind : c.operands)
        line += " " + (c.name == "startfx" ? std::string("0") : operandText(kind));
    return ".envelope e 1 0 2 127 20 80 10\n"
           ".drummap d\n"
           "    C4 0 e 128 C4\n"
           ".track 0\n"
           "top:\n" +
           std::string(c.name == "next" ? "    for 2\n" : "") + "    " + line + "\n    stop\n";
}

u32 word(const music::Bytes &b, u32 at) {
    return (u32{b[at]} << 24) | (u32{b[at + 1]} << 16) | (u32{b[at + 2]} << 8) | b[at + 3];
}

class CommandSet : public kivtest::KivTest {};

TEST_F(CommandSet, EveryHandlerStepsExactlyPastTheAssembledOperands) {
    ASSERT_EQ(music::commandTable().size(), static_cast<size_t>(kKivCommandCount));
    for (const music::Command &c : music::commandTable()) {
        SCOPED_TRACE(std::string(c.name));
        ASSERT_EQ(c.byte, music::kFirstCommand + (&c - music::commandTable().data()));
        // A fresh console per command, with one effect for startfx to start.
        start(4, 1, {kivtest::Bytes{0x80}}, {0});
        const music::Bytes song = music::assemble(trackSource(c), "command.kas").bytes;
        const u32 block = ovi::loadBuffer(song.data(), static_cast<u32>(song.size()));
        const u32 sequence =
            block + word(song, kivlayout::songTableEntry(word(song, kivlayout::kSongTrackCount), 0, 0));
        // The stop that follows is the sequence's last byte.
        const u32 stop = block + static_cast<u32>(song.size()) - 1;
        ASSERT_EQ(ovi::rd8(stop), 0x80);
        __KivIntRemapSong(block);

        KivChannel &ch = channel(0);
        ch.song = block;
        ch.seq_start = sequence;
        u32 p = sequence;
        if (c.name == "next") { // the loop opened by `for`, which steps past its count
            p = jumptable[ovi::rd8(p) - 0x80](&ch, p + 1);
            ASSERT_EQ(p, sequence + 2);
        }
        ASSERT_EQ(ovi::rd8(p), c.byte);
        // Note modes set apart from what any mode would set, so that each change shows.
        ch.velocity_in_data = c.mode == music::NoteMode::VelocityOn ? 0 : 1;
        ch.fixed_length = 7;
        ch.length_once = 0;
        const u32 after = jumptable[c.byte - 0x80](&ch, p + 1);
        // (startfx starts its effect on a free channel, which here is this one, set up afresh.)
        if (c.name != "startfx") {
            EXPECT_EQ(ch.velocity_in_data, c.mode == music::NoteMode::VelocityOff ? 0 : 1) << "velocity mode";
            EXPECT_EQ(ch.fixed_length, c.mode == music::NoteMode::FixedLength ? 200 : 7) << "fixed length";
            EXPECT_EQ(ch.length_once, c.mode == music::NoteMode::LengthOnce ? 1 : 0) << "length once";
        }
        if (c.name == "stop")
            EXPECT_EQ(after, 0u);
        else if (c.name == "goto")
            EXPECT_EQ(after, sequence); // to the label, having read three offsets
        else if (c.name == "next")
            EXPECT_EQ(after, p); // back to the start of the loop body: the next itself
        else
            EXPECT_EQ(after, stop);
        // Every command but the jumps ends at the stop: the assembler wrote what the handler reads.
        if (c.name == "goto" || c.name == "next") {
            EXPECT_EQ(p + 1 + 2 * c.operands.size(), stop) << "operand bytes";
        }
    }
}

} // namespace
