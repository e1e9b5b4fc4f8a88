// kivasm: the bytes each construct assembles to, the errors of bad sources, and disassembly that
// assembles back to the same bytes.
#include "music/asm.h"
#include "music/commands.h"
#include "music/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using music::Bytes;

// The note sequence of a one-track song without tables: it starts right after the 36 bytes of
// header and track tables.
// The bytes of one track's body; the stop that must close it is left out.
Bytes trackBytes(const std::string &body) {
    // With one track the 36 bytes are six header words (24 bytes) and one word each in the track,
    // volume and bend tables. The stop added here satisfies the assembler's rule that a track must
    // end, and the return below drops its byte again.
    Bytes block = music::assemble(".track 0\n" + body + "\nstop\n", "test.kas").bytes;
    return Bytes(block.begin() + 36, block.end() - 1);
}

struct EncodingCase {
    const char *source;
    Bytes expected;
};

TEST(Assembler, EncodesNotesCommandsAndModes) {
    // Patterns to know when adding a row: a count up to 127 takes one byte, a larger one two bytes
    // with the top bit of the first set, so 300 (0x012C) becomes 0x81 0x2C, and `hold` is written
    // like 32767. A note is its key, then the velocity if velon is in force, then the length
    // unless a fixed one applies. Negative operands are two's complement: -12 is 0xF4. A goto
    // carries three 16-bit offsets, the first counted from the start of the sequence, and those
    // left out are 0.
    const EncodingCase cases[] = {
        {"C4:8", {60, 8}},
        {"rel:4 C-1:200 G9:1", {0x60, 4, 0, 0x80, 200, 127, 1}},
        {"C4:hold Bb3:32767 n61:0", {60, 0xFF, 0xFF, 58, 0xFF, 0xFF, 61, 0}},
        {"velon C#4:8@100 veloff D4:1", {0x99, 61, 100, 8, 0x9A, 62, 1}},
        {"length 8 C4 ignore D4:16 E4 length 0 F4:2", {0x8B, 8, 60, 0x8C, 62, 16, 64, 0x8B, 0, 65, 2}},
        {"velon length 4 C4@5", {0x99, 0x8B, 4, 60, 5}},
        {"velocity 90 C4:1", {0x9B, 90, 60, 1}},
        {"wave 200 wave 5 startfx 300", {0x81, 0x80, 200, 0x81, 5, 0xA7, 0x81, 0x2C}},
        {"trans -12 distort 127 wobble -3 2 4", {0x8D, 0xF4, 0x8F, 127, 0x97, 0xFD, 2, 4}},
        {"randnote 4 -2 randvolume 20 200 randpan 60 34", {0xA3, 4, 0xFE, 0xA4, 20, 200, 0xA5, 60, 34}},
        {"for forever for 0 for 3 next", {0x95, 255, 0x95, 0, 0x95, 3, 0x96}},
        {"Fstop STOP stop", {0x80, 0x80, 0x80}},
        {"defa 1 2 3 4 5 6 7", {0x84, 1, 2, 3, 4, 5, 6, 7}},
        {"cutoff 0x0110 endit 4 stereo 1 2 print 9", {0x86, 1, 0x10, 0x87, 4, 0x9D, 1, 2, 0xA0, 9}},
        {"vibup 4 12 30 vibdown 1 2 3 viboff", {0x88, 4, 12, 30, 0x89, 1, 2, 3, 0x8A}},
        {"top: C4:8 goto top", {60, 8, 0xA1, 0, 0, 0, 0, 0, 0}},
        {"C4:8, goto end ; comment\nend: stop // another", {60, 8, 0xA1, 0, 9, 0, 0, 0, 0, 0x80}},
        {".define BASE 7\n wave BASE trans -BASE", {0x81, 7, 0x8D, 0xF9}},
        {".byte 0xAA 1 2", {0xAA, 1, 2}},
    };
    for (const EncodingCase &c : cases)
        EXPECT_EQ(trackBytes(c.source), c.expected) << c.source;
}

// Reads four bytes, most significant first. The bytes are widened to 32 bits before the shift, so
// a top byte of 0x80 or more does not overflow a signed int. The caller must see to it that at + 3
// lies inside the block.
std::uint32_t word(const Bytes &b, size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// Defines track 1 without track 0, so that the tables must show a hole. The volume values also
// cover both count forms: 5:2 is stored with count 0, and 5:258 with count 256, which takes the
// two bytes 0x81 0x00.
TEST(Assembler, LaysOutSongTablesTracksAndJumpTargets) {
    const char *source = ".envelope e 1 2 3 4 5 6 7\n"
                         ".drummap kit\n"
                         "    D-1 1 e 2 C4\n"
                         ".track 1\n"
                         "    drums kit\n"
                         "    envelope e\n"
                         "    C4:1 goto 0 v b\n"
                         ".volume 1\n"
                         "    5 v: 5:2 5:258\n"
                         ".bend 1\n"
                         "    -64 b: 63\n";
    Bytes s = music::assemble(source, "test.kas").bytes;
    // The count is the highest track number plus one, not the number of tracks defined. It is an
    // ASSERT because the offsets read next mean nothing if the header is wrong.
    ASSERT_EQ(word(s, 0), 2u);
    std::uint32_t tracks = word(s, 4), vols = word(s, 8), bends = word(s, 12), envs = word(s, 16),
                  drums = word(s, 20);
    // Track 0 is not defined, so its entries in the three tables are 0.
    EXPECT_EQ(word(s, tracks), 0u);
    EXPECT_EQ(word(s, vols), 0u);
    EXPECT_EQ(word(s, bends), 0u);
    // One drum map of 3 entries (notes 0 to 2), the entry for note 2 filled in.
    std::uint32_t map = word(s, drums);
    // An entry has four bytes, so note 2 (D-1) starts 8 bytes into the map. Its bytes are 1,
    // envelope index 0 for `e`, 2 and key 60 for C4.
    EXPECT_EQ(Bytes(s.begin() + map + 8, s.begin() + map + 12), (Bytes{1, 0, 2, 60}));
    EXPECT_EQ(Bytes(s.begin() + envs, s.begin() + envs + 7), (Bytes{1, 2, 3, 4, 5, 6, 7}));
    // Entry 1 of a table lies one word after entry 0. The offsets found there count from the start
    // of the block.
    std::uint32_t seq = word(s, tracks + 4), vol = word(s, vols + 4), bend = word(s, bends + 4);
    // The goto ends in 0, 1 and 1: the start of the sequence, then `v` and `b`, which both stand
    // after one byte of their own sections.
    EXPECT_EQ(Bytes(s.begin() + seq, s.begin() + seq + 13),
              (Bytes{0x9E, 0, 0x90, 0, 60, 1, 0xA1, 0, 0, 0, 1, 0, 1}));
    // A value held d + 2 ticks is written 0x80 | value and the count d.
    EXPECT_EQ(Bytes(s.begin() + vol, s.begin() + vol + 6), (Bytes{5, 0x85, 0, 0x85, 0x81, 0x00}));
    // Bend values are stored with 64 added, so -64 becomes 0 and 63 becomes 127. Comparing up to
    // s.end() also checks that nothing follows the bend section.
    EXPECT_EQ(Bytes(s.begin() + bend, s.end()), (Bytes{0, 127}));
}

TEST(Assembler, WritesEffectBanks) {
    Bytes b = music::assemble(".effect 2 priority -3\n stop\n.effect 0\n C4:1 stop\n", "fx.kas").bytes;
    // Effects 0 and 2 are defined, so the bank has three places. Its tables take 4 bytes for the
    // count, 3 * 4 for the offsets and 3 * 4 for the priorities, 28 together.
    ASSERT_EQ(word(b, 0), 3u);
    EXPECT_EQ(word(b, 4), 28u); // effect 0 first, right after the 28 bytes of tables
    // Effect 1 is not defined and has offset 0.
    EXPECT_EQ(word(b, 8), 0u);
    // Effect 0 takes three bytes (key, length, stop), so effect 2 starts at 28 + 3 = 31 although
    // the source lists it first.
    EXPECT_EQ(word(b, 12), 31u);
    // Priorities follow the offsets from byte 16 on; effect 2's is at 16 + 2 * 4 = 24 and is
    // signed.
    EXPECT_EQ(static_cast<std::int32_t>(word(b, 24)), -3);
    EXPECT_EQ(Bytes(b.begin() + 28, b.end()), (Bytes{60, 1, 0x80, 0x80}));
}

struct ErrorCase {
    const char *source;
    const char *message; // the whole message must contain this
};

TEST(Assembler, ReportsBadSourcesWithPlaceAndExpectation) {
    // Lines and columns count from 1 and point at the word at fault. Where an operand is missing
    // they point just past the text: after `  wave` that is column 7. Among the raw byte rows,
    // 0x3C 0x40 after velon is a key and its velocity with the length still to come, so the track
    // does not end there.
    const ErrorCase cases[] = {
        {".track 0\n  foo 3\n", "bad.kas:2:3: unknown command 'foo' (expected a command, a note"},
        {".track 0\n  wave\n", "bad.kas:2:7: expected a count (0 to 32767) after 'wave'"},
        {".track 0\n  vibup 1 2\n", "bad.kas:2:12: expected a byte (0 to 255) after 'vibup'"},
        {".track 0\n  goto nowhere\n",
         "bad.kas:2:8: undefined label 'nowhere' (expected a label of this sequence)"},
        {".track 0\n  goto 0 v\n.volume 0\n  1\n",
         "bad.kas:2:10: undefined label 'v' (expected a label of the volume"},
        {".track 0\n  tempo 256\n",
         "bad.kas:2:9: value 256 is out of range for the operand of tempo: expected 0 to 255"},
        {".track 0\n  trans -129\n", "bad.kas:2:9: value -129 is out of range"},
        {".track 0\n  wave 32768\n", "bad.kas:2:8: value 32768 is out of range"},
        {".track 0\n  C4:32768\n", "bad.kas:2:6: value 32768 is out of range for a length"},
        {".track 0\n  tempo fast\n", "bad.kas:2:9: expected the operand of tempo, found 'fast'"},
        {".track 0\n  C4\n", "bad.kas:2:3: expected a length after C4 (write C4:TICKS)"},
        {".track 0\n  velon\n  C4:4\n", "bad.kas:3:3: expected a velocity after C4"},
        {".track 0\n  length 4 C4:4\n", "bad.kas:2:14: unexpected length: a fixed length of 4 is in force"},
        {".track 0\n  C7:4\n", "bad.kas:2:3: note C7 (96) is the release event; write rel"},
        {".track 0\n  d1111111111:4\n", "bad.kas:2:3: note d1111111111 is outside notes 0 to 127"},
        {".track 0\n  stop\n.effect 1\n  stop\n",
         "bad.kas:3:1: a source holds either a song (.track) or effects"},
        {".track 0\n  stop\n.track 0\n", "bad.kas:3:8: .track 0 is already defined on line 1"},
        {".effect 1\n  envelope 0\n", "bad.kas:2:12: envelope reads the song's envelope table"},
        {".track 0\n.track 1\n  stop\n", "bad.kas:1:1: .track 0 is empty"},
        {".volume 0\n  5\n", "bad.kas:1:1: .volume 0 has no .track 0"},
        {".track 0\n  a: a: stop\n", "bad.kas:2:6: label 'a' is already defined"},
        {".envelope e 1 2 3\n", "bad.kas:1:18: expected .envelope NAME SPEED"},
        {".trak 0\n", "bad.kas:1:1: unknown directive '.trak'"},
        {"C4:1\n", "bad.kas:1:1: expected a directive"},
        {"; nothing\n", "bad.kas:1:1: expected at least one .track or .effect section"},
        {"", "bad.kas:1:1: expected at least one .track or .effect section"},
        {".track 0\n  C4:4\n  wave 1\n\n",
         "bad.kas:3:1: .track 0 does not end with stop or goto: the player would run past its end"},
        {".effect 2\n  defa 1 2 3 4 5 6 7\n  for 2\n  C4:4\n  next\n",
         "bad.kas:5:1: .effect 2 does not end with stop"},
        {".track 0\n  C4:4\nend:\n", "bad.kas:2:1: .track 0 does not end with stop"},
        // Raw bytes are judged as the player decodes them.
        {".track 1\n.byte 159\n", "bad.kas:2:1: .track 1 does not end with stop or goto"},
        {".track 0\n  stop\n  .byte 0x3C 0x08\n", "bad.kas:3:1: .track 0 does not end with stop or goto"},
        {".track 0\n  .byte 0x80 0x81\n", "bad.kas:2:1: .track 0 does not end with stop or goto"},
        {".track 0\n  velon .byte 0x3C 0x40\n", "bad.kas:2:1: .track 0 does not end with stop or goto"},
        {".track 0\n  .byte 0x95 3 0x80 0x96\n", "bad.kas:2:1: .track 0 does not end with stop or goto"},
    };
    for (const ErrorCase &c : cases) {
        // A failing row is reported without leaving the loop, so the rows after it still run. An
        // exception of another type than AsmError is not caught here and fails the test.
        try {
            music::assemble(c.source, "bad.kas");
            ADD_FAILURE() << "no error for: " << c.source;
        } catch (const music::AsmError &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << "source: " << c.source << "\nmessage: " << e.what();
        }
    }
}

// Sequences that cannot run past their end, and notes that will be silent.
TEST(Assembler, AcceptsEveryEndingThePlayerStopsAtAndWarnsOfSilentNotes) {
    // Selecting this envelope before a note keeps the silent-note warning away, so the rows about
    // endings can expect no warnings.
    const std::string env = ".envelope e 1 0 2 127 20 80 10\n";
    // Pairs of a source and the start of its warnings, joined with '|'; an empty text means none
    // are expected. `for 0` around other code is accepted as an ending just like `for forever`,
    // and so is a held note. In the row with `length 4`, the fixed length makes 0x3C a complete
    // note, so 0xA1 is read as a goto. The row with two tracks shows that a track is warned of
    // once, at its first silent note.
    const std::pair<std::string, std::string> cases[] = {
        {env + ".track 0\n  envelope e\n  C4:4\n  stop\n", ""},
        {env + ".track 0\n  envelope e\n  top: C4:4\n  goto top\n", ""},
        {env + ".track 0\n  envelope e\n  for forever\n  C4:4\n  next\n", ""},
        {env + ".track 0\n  envelope e\n  for 0\n  for 2\n  C4:4\n  next\n  next\n", ""},
        {env + ".track 0\n  envelope e\n  C4:hold\n", ""},
        {env + ".track 0\n  .byte 0x80\n", ""},
        {env + ".track 0\n  envelope e\n  .byte 0x95 0xFF 0x3C 0x04 0x96\n", ""},
        {env + ".track 0\n  envelope e\n  .byte 0x3C 0xFF 0xFF\n", ""},
        {env + ".track 0\n  envelope e length 4\n  .byte 0x3C 0xA1 0 0 0 0 0 0\n", ""},
        {env + ".track 0\n  .byte 0xAA 0x80\n", ""},
        {".effect 0\n  defa 1 0 2 127 20 80 10\n  C4:4 stop\n", ""},
        {".drummap d\n  C2 0 0 128 C4\n.track 0\n  drums d\n  C2:4 stop\n", ""},
        {env + ".track 0\n  wave 0\n  C4:4 D4:4\n  envelope e\n  stop\n.track 1\n  E4:4 stop\n",
         "t.kas:4:3: warning: .track 0 plays a note before it selects an envelope (envelope, defa or drums): "
         "it will be silent|t.kas:8:3: warning: .track 1 plays a note"},
        {".effect 3\n  C4:4 stop\n", "t.kas:2:3: warning: .effect 3 plays a note before it selects"},
    };
    for (const auto &[source, expected] : cases) {
        music::Assembled a = music::assemble(source, "t.kas");
        std::string warnings;
        for (const std::string &w : a.warnings)
            warnings += (warnings.empty() ? "" : "|") + w;
        // Compares the beginning alone, so a row may leave out the tail of a long message.
        EXPECT_EQ(warnings.substr(0, expected.size()), expected) << source;
        // Needed besides the comparison above: with an empty `expected` that one compares two
        // empty strings and would let unexpected warnings pass.
        EXPECT_EQ(warnings.empty(), expected.empty()) << source;
    }
}

// Assembles, disassembles and assembles again, then compares bytes and not text, because the
// disassembler may write the same block in other words. It also checks that guessKind() tells a
// song from an effect bank by its bytes.
void expectRoundTrip(const std::string &source, const std::string &name) {
    music::Assembled first = music::assemble(source, name);
    EXPECT_EQ(music::guessKind(first.bytes), first.kind) << name;
    std::string text = music::disassemble(first.bytes, first.kind, name);
    music::Assembled again = music::assemble(text, name + " (disassembled)");
    EXPECT_EQ(again.kind, first.kind) << name;
    EXPECT_EQ(again.bytes, first.bytes) << name << " disassembled as:\n" << text;
}

TEST(Disassembler, RoundTripsEveryExample) {
    for (const char *name : {"demo.kas", "effects.kas"})
        expectRoundTrip(music::readText(std::string(MUSIC_EXAMPLES_DIR) + "/" + name), name);
}

// Every command, both note forms under every mode, labels in all three kinds of section.
const char *kAllCommands = ".envelope e 1 0 4 120 8 80 15\n"
                           ".drummap kit 3\n  C-1 1 e 2 C4\n"
                           ".track 0\n"
                           "  wave 1 port 4 portoff defa 1 2 3 4 5 6 7 tempo 96 cutoff 300 endit 2\n"
                           "top: vibup 1 2 3 vibdown 4 5 6 viboff length 6 C4 ignore D4:300 E4 length 0\n"
                           "  trans -5 ignore_trans distort -20 envelope e envoff envon troff tron\n"
                           "  for 3 C4:1 next wobble -2 3 4 wobbleoff velon C4:2@3 veloff velocity 99\n"
                           "  pan 200 stereo 1 2 drums kit C-1:4 drumsoff print 7 goto top v b\n"
                           "  reverb 60 randnote 4 -2 randvolume 20 100 randpan 40 44 volume 90\n"
                           "  startfx 2 bendrange 32 sweep 8 rel:hold stop\n"
                           ".volume 0\n  100 v: 90:40 80:300\n"
                           ".bend 0\n  -3 0:2 b: 10\n"
                           ".track 2\n  C4:1 stop\n";

TEST(Disassembler, RoundTripsEveryCommand) {
    Bytes block = music::assemble(kAllCommands, "all.kas").bytes;
    std::set<std::uint8_t> seen;
    // Looks at each byte of the block without decoding it, so table and operand bytes within the
    // command range go into the set too.
    for (std::uint8_t b : block)
        if (b >= music::kFirstCommand && b <= music::kLastCommand)
            seen.insert(b);
    // Fails when a value of the command range does not occur in the block. A command added to the
    // table therefore needs a use in kAllCommands as well.
    EXPECT_EQ(seen.size(), music::commandTable().size());
    expectRoundTrip(kAllCommands, "all.kas");
    // Effects 0 and 2 are left out, so the disassembler must keep the numbers across the holes.
    // Effect 3 has no priority written, which covers the default.
    expectRoundTrip(".effect 1 priority 7\n defa 1 2 3 4 5 6 7\nx: C4:1 goto x\n.effect 3\n stop\n",
                    "fx.kas");
}

TEST(Disassembler, KeepsBytesItCannotShowAsRaw) {
    // The sequence starts at byte 36 with the wave command, so byte 37 is its count, 1. The next
    // two statements turn that into 0x80 0x01, the same number in the long form, which the
    // assembler itself would write in one byte.
    Bytes block = music::assemble(".track 0\n  wave 1 C4:1 .byte 0xAA\n  stop\n", "raw.kas").bytes;
    // A two-byte count below 128 comes back as .byte.
    block[37] = 0x80;
    // Shifting the rest by one byte breaks no offset: the block's one sequence starts before this
    // place and has no goto.
    block.insert(block.begin() + 38, 0x01);
    std::string text = music::disassemble(block, music::BlockKind::Song, "raw.bin");
    EXPECT_EQ(music::assemble(text, "raw.kas").bytes, block) << text;
    // So does a cut-off command; the player would run past the end, so the source says so too.
    block.push_back(0x88);
    // 0x88 is vibup, which takes three operands, and here the block ends right after it.
    text = music::disassemble(block, music::BlockKind::Song, "raw.bin");
    EXPECT_NE(text.find(".byte 0x88"), std::string::npos) << text;
    // The text is still produced, but the track no longer ends with stop or goto, so the assembler
    // refuses it.
    EXPECT_THROW(music::assemble(text, "raw.kas"), music::AsmError);
}

// What fuzzing found stays found: each input assembles and its disassembly assembles back to
// the same block, or it is refused with a message.
TEST(Assembler, FuzzFindingsAssembleOrAreRefused) {
    int seen = 0;
    for (const auto &entry : std::filesystem::directory_iterator(FUZZ_DATA_DIR "/fuzz_kivasm")) {
        SCOPED_TRACE(entry.path().string());
        ++seen;
        music::Assembled first;
        // A refusal is accepted for the first assembly alone. Disassembling and reassembling
        // happen outside the try, so an error there fails the test.
        try {
            first = music::assemble(music::readText(entry.path().string()), "fuzz.kas");
        } catch (const music::AsmError &) {
            continue;
        }
        const std::string text = music::disassemble(first.bytes, first.kind, "fuzz.bin");
        EXPECT_EQ(music::assemble(text, "again.kas").bytes, first.bytes) << text;
    }
    // Without a minimum the test would pass on a folder with no inputs in it.
    EXPECT_GE(seen, 4);
}

TEST(Disassembler, RejectsOrSurvivesDamagedBlocks) {
    Bytes block = music::assemble(kAllCommands, "all.kas").bytes;
    // Every cut of the block either disassembles or says why not; none reads outside it.
    for (size_t n = 0; n < block.size(); n += 3) {
        // A copy that ends where the cut ends, so reading on would leave the vector and not just
        // run into the rest of the block.
        Bytes cut(block.begin(), block.begin() + static_cast<long>(n));
        // A cut is read as both kinds, since a damaged block may also be handed over as the wrong
        // one.
        for (music::BlockKind kind : {music::BlockKind::Song, music::BlockKind::Effects}) {
            try {
                // The text is not looked at: returning normally is as good as a refusal.
                music::disassemble(cut, kind, "cut.bin");
            } catch (const music::AsmError &e) {
                // rfind from position 0 tests whether the message starts with the name passed in,
                // so that a user can tell which file is meant.
                EXPECT_EQ(std::string(e.what()).rfind("cut.bin: ", 0), 0u) << e.what();
            }
        }
    }
}

} // namespace
