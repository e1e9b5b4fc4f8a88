// kivasm: sources to song blocks and effect banks.
//
// Two passes over the lines. The first collects the names that operands may use before they are
// defined (.define values, .envelope definitions, .drummap names); the second turns every section
// into bytes, leaving the goto offsets as fix-ups that are resolved once every label is known.
#include "music/asm.h"
#include "music/commands.h"
#include "music/notes.h"
#include "music/sequence_end.h"

#include "kiv_layout.h"
#include "source_lexer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>

namespace music {

using namespace kivlayout;

// Writes a count in one or two bytes, high part first. The top bit of the first byte marks the
// two-byte form, which leaves 15 bits for the value: 5 gives 0x05, and 300 (0x12C) gives 0x81
// 0x2C. Callers must stay within 0x7FFF, because a higher bit would be lost in the marker.
void putCount(Bytes &out, unsigned count) {
    if (count < 0x80) {
        out.push_back(static_cast<std::uint8_t>(count));
        return;
    }
    out.push_back(static_cast<std::uint8_t>(0x80 | (count >> 8)));
    out.push_back(static_cast<std::uint8_t>(count & 0xFF));
}

namespace {

enum class SectionKind { Track, Volume, Bend, Effect };

const char *sectionWord(SectionKind kind) {
    switch (kind) {
    case SectionKind::Track:
        return ".track";
    case SectionKind::Volume:
        return ".volume";
    case SectionKind::Bend:
        return ".bend";
    case SectionKind::Effect:
        return ".effect";
    }
    return "";
}

// A reference to a label whose offset may not be known yet. The operand is written as two zero
// bytes, and checkSection() overwrites them once all lines have been assembled.
struct Fixup {
    size_t at; // offset of the 16-bit word in the section's bytes
    // Chooses whose labels are searched: this sequence's own, or those of the volume or pitch-bend
    // track with the same number.
    Operand kind;
    std::string label;
    // Kept because the label is looked up after the second pass, when line_ no longer points at
    // the line that used it.
    int line, column;
};

// One section under construction. Its bytes grow as items are read, while the mode fields record
// what the next note has to carry; both follow the order of the text, so a goto has no effect on
// the modes.
struct Section {
    SectionKind kind = SectionKind::Track;
    int number = 0;
    int line = 0;
    // Set for effects alone; effectBank() writes it into the priority table.
    long priority = 0;
    Bytes bytes;
    // Offsets count from the start of this section's own bytes, not from the start of the finished
    // block.
    std::map<std::string, unsigned> labels;
    std::vector<Fixup> fixups;
    // What the sequence's notes carry, followed through the text in order.
    bool velocityInData = false;
    // 0 means that no fixed length is in force and each note carries its own.
    unsigned fixedLength = 0;
    // Makes the next note carry its own length although a fixed length is in force; noteEvent()
    // clears it again.
    bool lengthOnce = false;
    int lastLine = 0; // of the last item, where a sequence that runs past its end is reported
    bool envelopeChosen = false;    // an envelope, inline definition or drum map came first
    // Limits the warning about a silent note to one per section.
    bool warnedSilent = false;
};

// A drum map, created by the first pass with its name and size and filled by the second pass with
// its entries.
struct DrumMap {
    std::string name;
    int size = -1; // entries, or -1: up to the highest one listed
    Bytes bytes;
};

// Holds the state of one assembly. The tables and sections build up across both passes and are not
// reset, so an object serves for a single run().
class Assembler {
public:
    Assembler(std::string_view source, const std::string &file) : file_(file), lines_(splitLines(source)) {}

    // The order matters. Names must be complete before operands are encoded, and all sections must
    // exist before checkSection() resolves labels, since a track may refer to a volume or bend
    // section further down. The layout comes last because it copies the patched bytes.
    Assembled run() {
        for (line_ = 1; line_ <= static_cast<int>(lines_.size()); line_++)
            collectNames(tokenize(lines_[line_ - 1]));
        for (line_ = 1; line_ <= static_cast<int>(lines_.size()); line_++)
            assembleLine(tokenize(lines_[line_ - 1]));
        // An empty file is reported at its first line, not at a line 0 that no editor shows.
        line_ = std::max(1, static_cast<int>(lines_.size()));
        if (sections_.empty())
            fail(1, "expected at least one .track or .effect section");
        for (Section &s : sections_)
            checkSection(s);
        Assembled result;
        result.kind = isEffects() ? BlockKind::Effects : BlockKind::Song;
        result.bytes = isEffects() ? effectBank() : song();
        result.warnings = std::move(warnings_);
        return result;
    }

private:
    // A reference, so the caller's string has to outlive the assembler.
    const std::string &file_;
    std::vector<std::string_view> lines_;
    // The line that fail() reports, counted from 1. The passes advance it, and the later checks
    // set it back to the line they complain about.
    int line_ = 0;
    std::map<std::string, long> defines_;
    // Maps a name to its position in envelopes_. The same position is the envelope's number in the
    // song's table, so the order of definition decides the numbering.
    std::map<std::string, int> envelopeIndex_;
    std::vector<std::array<std::uint8_t, 7>> envelopes_;
    std::map<std::string, int> drumIndex_;
    std::vector<DrumMap> drums_;
    std::vector<Section> sections_;
    // Points into sections_, so it has to be set again after each push_back, which may move the
    // elements. Null before the first section and while a drum map is open.
    Section *section_ = nullptr;
    std::vector<std::string> warnings_;
    // The drum map that takes the entry lines, or null. It can point into drums_ because that
    // vector stops growing after the first pass.
    DrumMap *drum_ = nullptr;

    // Stops the assembly at the first error. The position comes from line_, so code that checks
    // something out of order has to set line_ first.
    [[noreturn]] void fail(int column, const std::string &message) const {
        throw AsmError(file_ + ":" + std::to_string(line_) + ":" + std::to_string(column) + ": " + message);
    }

    // Looks at the first section alone, which is enough because openSection() refuses to mix
    // effects with song sections. There must be at least one section.
    bool isEffects() const { return sections_.front().kind == SectionKind::Effect; }

    // ---- values -------------------------------------------------------------------------------

    std::optional<long> number(const std::string &text) const {
        // Defined names come first, also with a minus sign in front: with N defined as 5, "-N"
        // gives -5.
        auto it = defines_.find(text);
        if (it != defines_.end())
            return it->second;
        if (text.size() > 1 && text[0] == '-' && defines_.count(text.substr(1)))
            return -defines_.at(text.substr(1));
        std::string_view t = text;
        bool negative = false;
        if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
            negative = t[0] == '-';
            t.remove_prefix(1);
        }
        // The sign is already gone here, so "-0x10" is read as hexadecimal 10 and negated to -16.
        // A bare "0x" is too short for the prefix test and is then rejected as a decimal number.
        int base = 10;
        if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
            base = 16;
            t.remove_prefix(2);
        }
        long v = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
        // The whole text must be used up, so "12x" is not a number. The empty result also tells
        // operand() that a token is a label rather than an offset.
        if (t.empty() || ec != std::errc() || end != t.data() + t.size())
            return std::nullopt;
        return negative ? -v : v;
    }

    // Reads a number or defined name and checks it against lo and hi, both included. Callers rely
    // on this range when they narrow the result to a byte or a 16-bit word.
    long value(const Token &token, long lo, long hi, const std::string &what) const {
        std::optional<long> v = number(token.text);
        if (!v)
            fail(token.column, "expected " + what + ", found '" + token.text + "'");
        if (*v < lo || *v > hi)
            fail(token.column, "value " + token.text + " is out of range for " + what + ": expected " +
                                   std::to_string(lo) + " to " + std::to_string(hi));
        return *v;
    }

    // Tries the token as a note name before it looks at numbers and .define names, so a note name
    // keeps its musical meaning even if a .define has the same spelling.
    long noteValue(const Token &token, const std::string &what) const {
        if (std::optional<int> n = parseNoteName(token.text)) {
            if (*n < 0 || *n > 127)
                fail(token.column, "note " + token.text + " is outside notes 0 to 127");
            return *n;
        }
        return value(token, 0, 127, what);
    }

    // ---- first pass: names ----------------------------------------------------------------------

    void collectNames(const std::vector<Token> &tokens) {
        if (tokens.empty())
            return;
        const std::string &word = tokens[0].text;
        if (word == ".define") {
            expectCount(tokens, 3, ".define NAME VALUE");
            defineName(tokens[1]);
            // The value is read at once, so it can use names defined on earlier lines but not on
            // later ones.
            defines_[tokens[1].text] = value(tokens[2], -0x80000000L, 0xFFFFFFFFL, "a number");
        } else if (word == ".envelope") {
            expectCount(tokens, 9, ".envelope NAME SPEED START ATTACK PEAK DECAY SUSTAIN RELEASE");
            defineName(tokens[1]);
            // The index is taken before the push_back below, so it is the position the new
            // envelope will get. Drum maps are numbered the same way.
            envelopeIndex_[tokens[1].text] = static_cast<int>(envelopes_.size());
            std::array<std::uint8_t, 7> def{};
            for (int i = 0; i < 7; i++)
                def[i] = static_cast<std::uint8_t>(value(tokens[2 + i], 0, 255, "an envelope byte"));
            envelopes_.push_back(def);
        } else if (word == ".drummap") {
            if (tokens.size() < 2 || tokens.size() > 3)
                fail(tokens[0].column, "expected .drummap NAME [ENTRIES]");
            defineName(tokens[1]);
            drumIndex_[tokens[1].text] = static_cast<int>(drums_.size());
            DrumMap map;
            map.name = tokens[1].text;
            if (tokens.size() == 3)
                map.size = static_cast<int>(value(tokens[2], 0, 128, "a number of drum entries"));
            drums_.push_back(map);
        }
    }

    // Demands exactly n tokens, the directive included. A missing one is reported just behind the
    // last token, a surplus one at its own column.
    void expectCount(const std::vector<Token> &tokens, size_t n, const std::string &form) const {
        if (tokens.size() < n)
            fail(tokens.back().column + static_cast<int>(tokens.back().text.size()), "expected " + form);
        if (tokens.size() > n)
            fail(tokens[n].column, "unexpected '" + tokens[n].text + "' after " + form);
    }

    // Values, envelopes and drum maps share one set of names, so a name has one meaning wherever
    // an operand accepts it. Section labels are kept apart and are not checked here.
    void defineName(const Token &name) const {
        if (defines_.count(name.text) || envelopeIndex_.count(name.text) || drumIndex_.count(name.text))
            fail(name.column, "name '" + name.text + "' is already defined");
        // The cast is needed because isalpha is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        if (!(std::isalpha(static_cast<unsigned char>(name.text[0])) || name.text[0] == '_'))
            fail(name.column, "expected a name starting with a letter, found '" + name.text + "'");
    }

    // ---- second pass ----------------------------------------------------------------------------

    void assembleLine(const std::vector<Token> &tokens) {
        if (tokens.empty())
            return;
        const std::string &word = tokens[0].text;
        // .byte begins with a dot but produces data, so it goes on to the item code with the
        // commands and notes.
        if (word[0] == '.' && word != ".byte") {
            directive(tokens);
            return;
        }
        if (drum_) {
            drumEntry(tokens);
            return;
        }
        if (!section_)
            fail(tokens[0].column,
                 "expected a directive (.track, .effect, .envelope, ...) before '" + word + "'");
        size_t i = 0;
        // A line may hold several items. Each handler returns the index of the first token it did
        // not use, and that must lie beyond i or the loop would not end.
        while (i < tokens.size())
            i = section_->kind == SectionKind::Volume || section_->kind == SectionKind::Bend
                    ? trackItem(tokens, i)
                    : sequenceItem(tokens, i);
    }

    void directive(const std::vector<Token> &tokens) {
        const std::string &word = tokens[0].text;
        // Definitions may stand anywhere, even inside a section; they were read in the first pass.
        if (word == ".define" || word == ".envelope")
            return;
        drum_ = nullptr;
        if (word == ".drummap") {
            // Closes the section, so that the lines after .drummap are read as drum entries and a
            // later item needs a new section directive.
            section_ = nullptr;
            drum_ = &drums_[drumIndex_.at(tokens[1].text)];
            return;
        }
        SectionKind kind;
        if (word == ".track")
            kind = SectionKind::Track;
        else if (word == ".volume")
            kind = SectionKind::Volume;
        else if (word == ".bend")
            kind = SectionKind::Bend;
        else if (word == ".effect")
            kind = SectionKind::Effect;
        else
            fail(tokens[0].column, "unknown directive '" + word +
                                       "' (expected .track, .volume, .bend, .effect, .envelope, .drummap, "
                                       ".define or .byte)");
        openSection(kind, tokens);
    }

    void openSection(SectionKind kind, const std::vector<Token> &tokens) {
        const char *form = kind == SectionKind::Effect ? ".effect NUMBER [priority P]" : "a track number";
        if (tokens.size() < 2)
            fail(tokens[0].column + static_cast<int>(tokens[0].text.size()), std::string("expected ") + form);
        Section s;
        s.kind = kind;
        s.line = line_;
        s.number =
            static_cast<int>(kind == SectionKind::Effect ? value(tokens[1], 0, 32767, "an effect number")
                                                         : value(tokens[1], 0, 255, "a track number"));
        if (kind == SectionKind::Effect && tokens.size() >= 3) {
            if (tokens[2].text != "priority" || tokens.size() != 4)
                fail(tokens[2].column, "expected 'priority P' after the effect number");
            s.priority = value(tokens[3], -0x80000000L, 0x7FFFFFFFL, "a priority");
        } else if (tokens.size() > 2) {
            fail(tokens[2].column, "unexpected '" + tokens[2].text + "' after " + tokens[0].text);
        }
        // Numbers must be unique within one kind, so .track 1 and .volume 1 may stand side by
        // side; the shared number is what links them.
        for (const Section &other : sections_) {
            if ((other.kind == SectionKind::Effect) != (kind == SectionKind::Effect))
                fail(tokens[0].column,
                     "a source holds either a song (.track) or effects (.effect), not both");
            if (other.kind == kind && other.number == s.number)
                fail(tokens[1].column, std::string(sectionWord(kind)) + " " + tokens[1].text +
                                           " is already defined on line " + std::to_string(other.line));
        }
        sections_.push_back(s);
        // Taken after the push_back, since growing the vector may have moved the sections and left
        // the old pointer dangling.
        section_ = &sections_.back();
    }

    // Stores one entry at the place its note number gives, so entries may come in any order. A
    // note listed twice keeps the later entry.
    void drumEntry(const std::vector<Token> &tokens) {
        if (tokens.size() != 5)
            fail(tokens[0].column, "expected a drum entry: NOTE WAVE ENVELOPE PAN PLAYNOTE");
        long note = noteValue(tokens[0], "a note");
        size_t at = static_cast<size_t>(note) * kDrumEntryBytes;
        // Growing fills the gap with zeros: a map that lists notes 0 and 5 gets six entries, of
        // which 1 to 4 are all zero.
        if (drum_->bytes.size() < at + kDrumEntryBytes)
            drum_->bytes.resize(at + kDrumEntryBytes);
        drum_->bytes[at] = static_cast<std::uint8_t>(value(tokens[1], 0, 255, "a wave number"));
        drum_->bytes[at + 1] = static_cast<std::uint8_t>(envelopeRef(tokens[2], 255));
        drum_->bytes[at + 2] = static_cast<std::uint8_t>(value(tokens[3], 0, 255, "a pan"));
        drum_->bytes[at + 3] = static_cast<std::uint8_t>(noteValue(tokens[4], "a note"));
    }

    // A name gives the position of that envelope in definition order; any other token must be a
    // number from 0 to hi.
    long envelopeRef(const Token &token, long hi) const {
        auto it = envelopeIndex_.find(token.text);
        if (it != envelopeIndex_.end())
            return it->second;
        return value(token, 0, hi, "an envelope name or number");
    }

    // Raw bytes: the disassembler's way of keeping what it cannot show as commands.
    size_t rawBytes(const std::vector<Token> &tokens, size_t i) {
        if (i + 1 >= tokens.size())
            fail(tokens[i].column + 5, "expected bytes after .byte");
        // Takes the rest of the line as bytes. They are not interpreted, so a mode command written
        // this way does not change what the following notes must carry.
        for (i++; i < tokens.size(); i++)
            section_->bytes.push_back(static_cast<std::uint8_t>(value(tokens[i], 0, 255, "a byte")));
        return i;
    }

    // Returns false for a token that is not a label, so the caller can try something else. Callers
    // ask here first, which makes "C4:" a label named C4 and not a note without a length.
    bool labelDefinition(const Token &token) {
        const std::string &t = token.text;
        if (t.size() < 2 || t.back() != ':')
            return false;
        std::string name = t.substr(0, t.size() - 1);
        if (!(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
            fail(token.column, "expected a label name starting with a letter, found '" + t + "'");
        // The label gets the current size of the section, which is the offset of whatever comes
        // next. The emplace fails on a name that is already there.
        if (!section_->labels.emplace(name, static_cast<unsigned>(section_->bytes.size())).second)
            fail(token.column, "label '" + name + "' is already defined in this section");
        return true;
    }

    // One item of a volume or pitch-bend track: VALUE or VALUE:TICKS, a label, or .byte.
    size_t trackItem(const std::vector<Token> &tokens, size_t i) {
        const Token &token = tokens[i];
        if (token.text == ".byte")
            return rawBytes(tokens, i);
        if (labelDefinition(token))
            return i + 1;
        bool bend = section_->kind == SectionKind::Bend;
        std::string text = token.text;
        long ticks = 1;
        size_t colon = text.find(':');
        if (colon != std::string::npos) {
            // The column is moved past the colon, so that an error points at the tick count and
            // not at the start of the item.
            Token t{text.substr(colon + 1), token.column + static_cast<int>(colon) + 1};
            ticks = value(t, 1, kMaxCount + 2, "a number of ticks");
            text.resize(colon);
        }
        Token v{text, token.column};
        // Bends are stored with 64 added, which maps -64 to 63 onto 0 to 127. Both kinds of entry
        // then leave the top bit free for the marker below.
        long entry = bend ? value(v, -64, 63, "a bend (-64 to 63) or VALUE:TICKS") + 64
                          : value(v, 0, 127, "a volume (0 to 127) or VALUE:TICKS");
        if (ticks == 1) {
            section_->bytes.push_back(static_cast<std::uint8_t>(entry));
        } else {
            // The top bit says that a count follows, and the count starts at two ticks. A bend of
            // 0:10 becomes 0xC0 0x08; a volume of 100:300 becomes 0xE4 and the count 298, stored
            // as 0x81 0x2A.
            section_->bytes.push_back(static_cast<std::uint8_t>(0x80 | entry));
            putCount(section_->bytes, static_cast<unsigned>(ticks - 2));
        }
        return i + 1;
    }

    size_t sequenceItem(const std::vector<Token> &tokens, size_t i) {
        const Token &token = tokens[i];
        Section &s = *section_;
        if (token.text == ".byte") {
            s.lastLine = line_;
            return rawBytes(tokens, i);
        }
        if (labelDefinition(token))
            return i + 1;
        // Set after the label test, so a label at the end does not move the line on which a
        // missing stop or goto is reported.
        s.lastLine = line_;
        // Commands are looked up before notes, so a command's name wins over a note's.
        if (const Command *c = findCommand(token.text)) {
            i = command(*c, tokens, i);
            if (c->name == "envelope" || c->name == "defa" || c->name == "drums")
                s.envelopeChosen = true;
            return i;
        }
        if (noteEvent(token)) {
            if (!s.envelopeChosen && !s.warnedSilent) {
                s.warnedSilent = true;
                warnings_.push_back(file_ + ":" + std::to_string(line_) + ":" + std::to_string(token.column) +
                                    ": warning: " + sectionWord(s.kind) + " " + std::to_string(s.number) +
                                    " plays a note before it selects an envelope (envelope, defa or drums): "
                                    "it will be silent");
            }
            return i + 1;
        }
        fail(token.column, "unknown command '" + token.text +
                               "' (expected a command, a note such as C4:8, or a label such as loop:)");
    }

    // The text after a ':' or '@' marker, up to the other marker.
    static std::string suffix(const std::string &t, size_t marker) {
        if (marker == std::string::npos)
            return "";
        size_t end = t.find_first_of(":@", marker + 1);
        return t.substr(marker + 1, end == std::string::npos ? std::string::npos : end - marker - 1);
    }

    // NOTE[:LENGTH][@VELOCITY]: what the note carries must match the velocity and length modes.
    bool noteEvent(const Token &token) {
        const std::string &t = token.text;
        size_t at = t.find('@');
        size_t colon = t.find(':');
        // A marker that is absent has the position npos, the largest size_t, so the minimum is the
        // first marker present, or the whole text if there is none.
        std::string name = t.substr(0, std::min(at, colon));
        int note;
        if (name == "rel") {
            note = kReleaseNote;
        } else if (std::optional<int> n = parseNoteName(name)) {
            note = *n;
        } else {
            return false;
        }
        if (note < 0 || note > 127)
            fail(token.column, "note " + name + " is outside notes 0 to 127");
        // The release event takes a number inside the note range, so the note name with that
        // number is refused. It would otherwise turn into a release without notice.
        if (note == kReleaseNote && name != "rel")
            fail(token.column, "note " + name + " (96) is the release event; write rel");
        Section &s = *section_;
        // A length is needed when no fixed length is in force, or when this one note is exempt
        // from it.
        bool needLength = s.fixedLength == 0 || s.lengthOnce;
        std::string lengthText = suffix(t, colon), velocityText = suffix(t, at);
        int column = token.column;
        if (s.velocityInData && at == std::string::npos)
            fail(column,
                 "expected a velocity after " + name + " (velocity mode is on: write " + name + "@VELOCITY)");
        if (!s.velocityInData && at != std::string::npos)
            fail(column + static_cast<int>(at),
                 "unexpected velocity: velocity mode is off (use velon first)");
        if (needLength && colon == std::string::npos)
            fail(column, "expected a length after " + name + " (write " + name + ":TICKS)");
        if (!needLength && colon != std::string::npos)
            fail(column + static_cast<int>(colon),
                 "unexpected length: a fixed length of " + std::to_string(s.fixedLength) +
                     " is in force (use ignore first to give one note its own length)");
        // The order in the data is note, velocity, length, whichever order the source used. With
        // velocity mode on and no fixed length, C4@100:8 gives the note byte, then 0x64 and 0x08.
        s.bytes.push_back(static_cast<std::uint8_t>(note));
        if (s.velocityInData)
            s.bytes.push_back(static_cast<std::uint8_t>(
                value({velocityText, column + static_cast<int>(at) + 1}, 0, 127, "a velocity")));
        if (needLength) {
            Token lt{lengthText, column + static_cast<int>(colon) + 1};
            long length =
                lengthText == "hold" ? kHoldForever : value(lt, 0, kMaxCount, "a length in ticks or hold");
            putCount(s.bytes, static_cast<unsigned>(length));
            // The exemption is used up only while a fixed length is in force. If it was given
            // without one, it stays pending and applies to the first note after a fixed length is
            // set.
            if (s.fixedLength != 0)
                s.lengthOnce = false;
        }
        return true;
    }

    // Writes the command byte, then the operands in the order the command table lists them, and
    // finally updates the note modes. Returns the index of the token after the last operand.
    size_t command(const Command &c, const std::vector<Token> &tokens, size_t i) {
        Section &s = *section_;
        const Token &name = tokens[i];
        s.bytes.push_back(c.byte);
        i++;
        size_t first = i;
        for (size_t k = 0; k < c.operands.size(); k++) {
            Operand kind = c.operands[k];
            bool optional = kind == Operand::VolLabel || kind == Operand::BendLabel;
            if (i >= tokens.size()) {
                // Volume and bend labels may be left out at the end of the line and are then
                // stored as offset 0. If another token follows on the line, it is taken as the
                // label.
                if (optional) {
                    s.bytes.push_back(0);
                    s.bytes.push_back(0);
                    continue;
                }
                const Token &last = tokens.back();
                fail(last.column + static_cast<int>(last.text.size()),
                     "expected " + describe(kind) + " after '" + name.text + "'");
            }
            i = operand(c, kind, tokens, i);
        }
        modeChange(c, tokens, first);
        return i;
    }

    static std::string describe(Operand kind) {
        switch (kind) {
        case Operand::U8:
            return "a byte (0 to 255)";
        case Operand::S8:
            return "a signed byte (-128 to 127)";
        case Operand::Base8:
            return "a base (-128 to 255)";
        case Operand::U16:
            return "a number (0 to 65535)";
        case Operand::Count:
            return "a count (0 to 32767)";
        case Operand::Envelope:
            return "an envelope name or number";
        case Operand::EnvDef:
            return "an envelope name or seven bytes (speed start attack peak decay sustain release)";
        case Operand::DrumMap:
            return "a drum map name or number";
        case Operand::LoopCount:
            return "a loop count (1 to 254, or forever)";
        case Operand::SeqLabel:
        case Operand::VolLabel:
        case Operand::BendLabel:
            return "a label or offset";
        }
        return "";
    }

    // High byte first, the same order in which checkSection() patches label offsets.
    void putU16(unsigned v) {
        section_->bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        section_->bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    }

    // Encodes one operand from tokens[i] and returns the index after it. Most kinds use one token;
    // an envelope written out as numbers uses seven.
    size_t operand(const Command &c, Operand kind, const std::vector<Token> &tokens, size_t i) {
        Section &s = *section_;
        const Token &t = tokens[i];
        std::string what = "the operand of " + std::string(c.name);
        switch (kind) {
        case Operand::U8:
            s.bytes.push_back(static_cast<std::uint8_t>(value(t, 0, 255, what)));
            break;
        case Operand::S8:
            s.bytes.push_back(static_cast<std::uint8_t>(value(t, -128, 127, what)));
            break;
        case Operand::Base8:
            // Accepts both the signed and the unsigned spelling of a byte: -1 and 255 are both
            // stored as 0xFF.
            s.bytes.push_back(static_cast<std::uint8_t>(value(t, -128, 255, what) & 0xFF));
            break;
        case Operand::U16:
            putU16(static_cast<unsigned>(value(t, 0, 0xFFFF, what)));
            break;
        case Operand::Count:
            putCount(s.bytes, static_cast<unsigned>(value(t, 0, kMaxCount, what)));
            break;
        case Operand::Envelope:
            // An envelope is stored here as a number into the song's table, and effectBank()
            // writes no such table.
            if (s.kind == SectionKind::Effect)
                fail(t.column, "envelope reads the song's envelope table; effects define theirs with defa");
            putCount(s.bytes, static_cast<unsigned>(envelopeRef(t, kMaxCount)));
            break;
        case Operand::EnvDef: {
            auto it = envelopeIndex_.find(t.text);
            if (it != envelopeIndex_.end()) {
                // A named envelope is copied into the data in full, not referred to by number, so
                // defa also works in effects.
                s.bytes.insert(s.bytes.end(), envelopes_[it->second].begin(), envelopes_[it->second].end());
                break;
            }
            for (int k = 0; k < 7; k++, i++) {
                if (i >= tokens.size())
                    fail(tokens.back().column + static_cast<int>(tokens.back().text.size()),
                         "expected " + describe(kind) + " after 'defa'");
                s.bytes.push_back(static_cast<std::uint8_t>(value(tokens[i], 0, 255, what)));
            }
            // The loop has already moved i past the seven bytes, so the common return below would
            // skip one token too many.
            return i;
        }
        case Operand::DrumMap: {
            if (s.kind == SectionKind::Effect)
                fail(t.column, "drums reads the song's drum map table; effects have none");
            auto it = drumIndex_.find(t.text);
            s.bytes.push_back(
                static_cast<std::uint8_t>(it != drumIndex_.end() ? it->second : value(t, 0, 255, what)));
            break;
        }
        case Operand::LoopCount:
            s.bytes.push_back(t.text == "forever" ? 255 : static_cast<std::uint8_t>(value(t, 0, 255, what)));
            break;
        case Operand::SeqLabel:
        case Operand::VolLabel:
        case Operand::BendLabel:
            // A number is written as it stands, without a fix-up. A .define name counts as a
            // number too, so it is taken before a label of the same name.
            if (std::optional<long> v = number(t.text)) {
                if (*v < 0 || *v > 0xFFFF)
                    fail(t.column, "value " + t.text + " is out of range for an offset (0 to 65535)");
                putU16(static_cast<unsigned>(*v));
            } else {
                // The position must be recorded before putU16() adds the two placeholder bytes, so
                // that it points at the first of them.
                s.fixups.push_back({s.bytes.size(), kind, t.text, line_, t.column});
                putU16(0);
            }
            break;
        }
        return i + 1;
    }

    // Follows the commands that change what the next notes carry.
    void modeChange(const Command &c, const std::vector<Token> &tokens, size_t first) {
        Section &s = *section_;
        switch (c.mode) {
        case NoteMode::VelocityOn:
            s.velocityInData = true;
            break;
        case NoteMode::VelocityOff:
            s.velocityInData = false;
            break;
        case NoteMode::FixedLength:
            s.fixedLength = static_cast<unsigned>(*number(tokens[first].text));
            break;
        case NoteMode::LengthOnce:
            s.lengthOnce = true;
            break;
        case NoteMode::None:
            break;
        }
    }

    // ---- checks and layout ----------------------------------------------------------------------

    const Section *find(SectionKind kind, int number) const {
        for (const Section &s : sections_)
            if (s.kind == kind && s.number == number)
                return &s;
        return nullptr;
    }

    // Checks one finished section and fills in its label offsets. It needs all sections in place,
    // and it must run before song() or effectBank() copies the bytes.
    void checkSection(Section &s) {
        line_ = s.line;
        if ((s.kind == SectionKind::Track || s.kind == SectionKind::Effect) && s.bytes.empty())
            fail(1, std::string(sectionWord(s.kind)) + " " + std::to_string(s.number) +
                        " is empty: a note sequence needs at least a stop");
        if ((s.kind == SectionKind::Track || s.kind == SectionKind::Effect) && !sequenceEndsClosed(s.bytes)) {
            line_ = s.lastLine;
            fail(1, std::string(sectionWord(s.kind)) + " " + std::to_string(s.number) +
                        " does not end with stop or goto: the player would run past its end");
        }
        line_ = s.line;
        if ((s.kind == SectionKind::Volume || s.kind == SectionKind::Bend) &&
            !find(SectionKind::Track, s.number))
            fail(1, std::string(sectionWord(s.kind)) + " " + std::to_string(s.number) + " has no .track " +
                        std::to_string(s.number));
        for (const Fixup &f : s.fixups) {
            line_ = f.line;
            const Section *target = &s;
            // The tracks belong together by number: a volume label used in .track 2 is looked up
            // in .volume 2. The result is null if there is no such section.
            if (f.kind == Operand::VolLabel)
                target = find(SectionKind::Volume, s.number);
            if (f.kind == Operand::BendLabel)
                target = find(SectionKind::Bend, s.number);
            // A source of effects has no volume or bend sections, so the target is null here for
            // such a label. This test comes first to give a clearer message than an undefined
            // label.
            if (s.kind == SectionKind::Effect && target != &s)
                fail(f.column, "effects have no volume or pitch-bend track: the offset must be 0");
            const char *where = f.kind == Operand::SeqLabel   ? "this sequence"
                                : f.kind == Operand::VolLabel ? "the volume track of this track"
                                                              : "the pitch-bend track of this track";
            // The empty iterator just gives the variable a value when there is no target. The test
            // below checks target first and so never compares it.
            auto it = target ? target->labels.find(f.label) : decltype(target->labels.end()){};
            if (!target || it == target->labels.end())
                fail(f.column, "undefined label '" + f.label + "' (expected a label of " + where + ")");
            if (it->second > 0xFFFF)
                fail(f.column, "label '" + f.label + "' lies beyond offset 65535");
            // Replaces the two placeholder zeros, high byte first: a label at offset 300 becomes
            // 0x01 0x2C.
            s.bytes[f.at] = static_cast<std::uint8_t>(it->second >> 8);
            s.bytes[f.at + 1] = static_cast<std::uint8_t>(it->second & 0xFF);
        }
    }

    // Overwrites four bytes, high byte first. They must already exist, which is why the headers
    // and tables are allocated at full size before the data is appended.
    static void putWord(Bytes &out, size_t at, std::uint32_t v) {
        out[at] = static_cast<std::uint8_t>(v >> 24);
        out[at + 1] = static_cast<std::uint8_t>(v >> 16);
        out[at + 2] = static_cast<std::uint8_t>(v >> 8);
        out[at + 3] = static_cast<std::uint8_t>(v);
    }

    static void append(Bytes &out, const Bytes &more) { out.insert(out.end(), more.begin(), more.end()); }

    // Layout: header, track table, volume table, bend table, drum map table, drum maps, envelope
    // table, then each track's note sequence, volume track and pitch-bend track. The word tables
    // come first so that they stay 4-byte aligned; byte data follows unpadded.
    Bytes song() {
        int n = 0;
        // The tables are indexed by track number, so their size follows the highest number and not
        // the number of sections.
        for (const Section &s : sections_)
            n = std::max(n, s.number + 1);
        size_t d = drums_.size();
        const auto tracks = static_cast<std::uint32_t>(n);
        // The buffer starts as zeros, and a table word that is not written below stays 0. With
        // tracks 0 and 2 alone, n is 3 and track 1 has offset 0 in all three tables.
        Bytes out(songDrumTable(tracks) + kDrumEntryBytes * d);
        putWord(out, kSongTrackCount, tracks);
        putWord(out, kSongTracks, songTableEntry(tracks, 0, 0));
        putWord(out, kSongVolTracks, songTableEntry(tracks, 1, 0));
        putWord(out, kSongBendTracks, songTableEntry(tracks, 2, 0));
        if (d)
            putWord(out, kSongDrumMaps, songDrumTable(tracks));
        for (size_t k = 0; k < d; k++) {
            DrumMap &map = drums_[k];
            // A declared size is kept exactly: a map of 10 entries that lists nothing above note 3
            // is padded with zeros from 4 to 10 entries. Without a declared size the map ends at
            // its highest listed note.
            if (map.size >= 0) {
                if (map.bytes.size() > static_cast<size_t>(map.size) * kDrumEntryBytes)
                    throw AsmError(file_ + ": drum map '" + map.name + "' lists notes beyond its " +
                                   std::to_string(map.size) + " entries");
                map.bytes.resize(static_cast<size_t>(map.size) * kDrumEntryBytes);
            }
            // The current size of the block is the offset at which the map is about to be
            // appended, so this has to come before the append. Envelopes and sections below are
            // placed the same way.
            putWord(out, songDrumTable(tracks) + 4 * k, static_cast<std::uint32_t>(out.size()));
            append(out, map.bytes);
        }
        if (!envelopes_.empty()) {
            putWord(out, kSongEnvelopes, static_cast<std::uint32_t>(out.size()));
            // Seven bytes each with no gaps, in definition order, so envelope k begins 7*k bytes
            // after the table's start. This is what makes the positions in envelopeIndex_ valid
            // numbers.
            for (const auto &e : envelopes_)
                out.insert(out.end(), e.begin(), e.end());
        }
        // The order must match the table numbers 0, 1 and 2 used for the header words above, since
        // k selects both the kind and the table.
        const SectionKind kinds[3] = {SectionKind::Track, SectionKind::Volume, SectionKind::Bend};
        for (int t = 0; t < n; t++) {
            for (int k = 0; k < 3; k++) {
                if (const Section *s = find(kinds[k], t)) {
                    putWord(out, songTableEntry(tracks, k, t), static_cast<std::uint32_t>(out.size()));
                    append(out, s->bytes);
                }
            }
        }
        return out;
    }

    // Word 0 the effect count N, words 1..N the sequence offsets, words N+1..2N the priorities,
    // then the sequences in effect number order.
    Bytes effectBank() {
        int n = 0;
        for (const Section &s : sections_)
            n = std::max(n, s.number + 1);
        const auto effects = static_cast<std::uint32_t>(n);
        Bytes out(effectHeaderBytes(effects));
        putWord(out, kEffectCount, effects);
        // Goes by effect number, whatever the order in the source. With effects 0 and 3 alone, the
        // count is 4 and effects 1 and 2 keep offset 0 and priority 0.
        for (int e = 0; e < n; e++) {
            if (const Section *s = find(SectionKind::Effect, e)) {
                putWord(out, kEffectOffsets + 4 * e, static_cast<std::uint32_t>(out.size()));
                // The cast keeps a negative priority in two's complement, so -1 is stored as
                // 0xFFFFFFFF.
                putWord(out, effectPriorities(effects) + 4 * e, static_cast<std::uint32_t>(s->priority));
                append(out, s->bytes);
            }
        }
        return out;
    }
};

} // namespace

// Throws AsmError at the first error, with no partial result; warnings come back with the block.
// The assembler lives just for this call, so the reference it keeps to the file name stays valid.
Assembled assemble(std::string_view source, const std::string &file) {
    return Assembler(source, file).run();
}

} // namespace music
