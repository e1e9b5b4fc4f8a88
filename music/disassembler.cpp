// kivasm -d: song blocks and effect banks back to source.
//
// Every section's bytes are cut into items (a command with its operands, a note event, a track
// entry). An item whose bytes the assembler would not write the same way (a two-byte count below
// 128, a byte that is no command, operands cut off by the section's end) is kept as .byte, so the
// source always assembles to the bytes it came from.
#include "music/asm.h"
#include "music/commands.h"
#include "music/notes.h"
#include "music/sequence_end.h"

#include "kiv_layout.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace music {

using namespace kivlayout;

namespace {

// Table: a word table of the header (track tables, drum map table), which bounds its neighbours
// but is not shown as a section.
enum class Kind { DrumMap, Envelopes, Track, Volume, Bend, Effect, Table };

// A run of bytes in the block. start and end are offsets from the block's start, end is exclusive,
// and bound() fills it in. number is the track, effect or drum map index.
struct Region {
    Kind kind;
    int number;
    std::uint32_t start;
    std::uint32_t end = 0;
    std::int32_t priority = 0;
};

// One decoded piece of a section. isNote marks items that may share a source line, which includes
// volume and bend entries. targets has meaning only when isGoto is set.
struct Item {
    std::uint32_t offset; // from the section start
    std::string text;
    bool isNote = false;
    std::uint32_t targets[3] = {0, 0, 0}; // goto offsets
    bool isGoto = false;
};

// Turns a block into source text. song() and effects() gather the regions the header points at,
// bound() gives them their ends, and sections() decodes and prints them. The object keeps a view
// of the block and a reference to the file name, so both must outlive it. Malformed structure
// throws AsmError, while odd bytes inside a section only become .byte items.
class Disassembler {
public:
    Disassembler(std::span<const std::uint8_t> block, const std::string &file, std::vector<std::string> *warnings)
        : b_(block), file_(file), warnings_(warnings) {}

    // Drum maps have to be gathered first, then the tables, envelopes and tracks; the ends must be
    // known before anything is printed.
    std::string song() {
        if (b_.size() < kSongHeaderBytes)
            fail("too short for a song header (" + std::to_string(kSongHeaderBytes) + " bytes)");
        std::uint32_t n = word(kSongTrackCount);
        if (n > 256)
            fail("track count " + std::to_string(n) + " is not plausible");
        std::uint32_t tables[3] = {word(kSongTracks), word(kSongVolTracks), word(kSongBendTracks)};
        // The sum is done in 64 bits, so a huge table offset cannot wrap round and pass the test.
        for (std::uint32_t t : tables)
            if (t == 0 || t + 4ull * n > b_.size())
                fail("track table outside the block");
        std::uint32_t envTable = word(kSongEnvelopes), drumTable = word(kSongDrumMaps);
        std::vector<Region> regions;
        if (drumTable) {
            // The drum map table has no length of its own: it ends where the first map begins.
            std::uint32_t limit = static_cast<std::uint32_t>(b_.size());
            // limit drops to the lowest map offset seen so far. With the table at 100 and entries
            // 112, 140 and 180, the first entry sets limit to 112, the entries at 104 and 108
            // still fit, and the loop stops with three maps.
            for (std::uint32_t at = drumTable; at + 4 <= limit; at += 4) {
                std::uint32_t map = word(at);
                // A map must lie behind its own table entry, otherwise the table could not end
                // where the first map begins.
                if (map <= at || map > b_.size())
                    fail("drum map table entry at " + std::to_string(at) + " points outside the block");
                limit = std::min(limit, map);
                // regions.size() serves as the map's number, which is right only while regions
                // holds nothing but drum maps. Keep this loop ahead of the other push_back calls.
                regions.push_back({Kind::DrumMap, static_cast<int>(regions.size()), map});
            }
            drumCount_ = static_cast<int>(regions.size());
            regions.push_back({Kind::Table, 0, drumTable});
        }
        // A song made elsewhere may keep its tables after its tracks: they end the track before them.
        for (std::uint32_t t : tables)
            regions.push_back({Kind::Table, 0, t});
        if (envTable)
            regions.push_back({Kind::Envelopes, 0, envTable});
        const Kind kinds[3] = {Kind::Track, Kind::Volume, Kind::Bend};
        for (std::uint32_t t = 0; t < n; t++)
            for (int k = 0; k < 3; k++)
                if (std::uint32_t at = word(tables[k] + 4 * t); at && (k == 0 || word(tables[0] + 4 * t)))
                    regions.push_back({kinds[k], static_cast<int>(t), at});
        bound(regions);
        // The count needs the region's end, so it comes after bound(). It must also be set before
        // drum maps and tracks are printed, because envelopeName() relies on it.
        for (const Region &r : regions)
            if (r.kind == Kind::Envelopes)
                envelopeCount_ = static_cast<int>((r.end - r.start) / kEnvelopeBytes);
        std::string out = "; song block, disassembled by kivasm -d\n";
        for (const Region &r : regions)
            if (r.kind == Kind::Envelopes)
                out += envelopes(r);
        for (const Region &r : regions)
            if (r.kind == Kind::DrumMap)
                out += drumMap(r);
        out += sections(regions);
        return out;
    }

    std::string effects() {
        if (b_.size() < 4)
            fail("too short for an effect bank");
        std::uint32_t n = word(kEffectCount);
        // Each effect takes 8 bytes here, a word for its offset and a word for its priority.
        if (kEffectOffsets + 8ull * n > b_.size())
            fail("effect count " + std::to_string(n) + " does not fit the file");
        std::vector<Region> regions;
        for (std::uint32_t e = 0; e < n; e++) {
            // An offset of 0 marks an unused effect number; it gets no section, and the others
            // keep their numbers. The priority is signed, so 0xFFFFFFFF reads as -1.
            if (std::uint32_t at = word(kEffectOffsets + 4 * e))
                regions.push_back({Kind::Effect, static_cast<int>(e), at, 0,
                                   static_cast<std::int32_t>(word(effectPriorities(n) + 4 * e))});
        }
        bound(regions);
        return "; effect bank, disassembled by kivasm -d\n" + sections(regions);
    }

private:
    std::span<const std::uint8_t> b_;
    const std::string &file_;
    std::vector<std::string> *warnings_;
    // Both counts stay 0 for an effect bank, so envelopes and drum maps are written there as plain
    // numbers.
    int envelopeCount_ = 0;
    int drumCount_ = 0;

    [[noreturn]] void fail(const std::string &message) const { throw AsmError(file_ + ": " + message); }

    // Reads a big-endian word and throws if it is not wholly inside the block.
    std::uint32_t word(std::uint32_t at) const {
        if (at + 4ull > b_.size())
            fail("word at offset " + std::to_string(at) + " lies beyond the end");
        return (std::uint32_t{b_[at]} << 24) | (std::uint32_t{b_[at + 1]} << 16) |
               (std::uint32_t{b_[at + 2]} << 8) | b_[at + 3];
    }

    // Each region runs to the next region's start (regions that share a start are empty but the
    // last); the last runs to the end of the block.
    void bound(std::vector<Region> &regions) const {
        // The sort is stable, so among regions with the same start the one pushed last gets the
        // bytes.
        std::stable_sort(regions.begin(), regions.end(),
                         [](const Region &a, const Region &b) { return a.start < b.start; });
        for (size_t i = 0; i < regions.size(); i++) {
            // A start equal to the block's size is allowed and gives an empty region.
            if (regions[i].start > b_.size())
                fail("offset " + std::to_string(regions[i].start) + " lies beyond the end");
            regions[i].end =
                i + 1 < regions.size() ? regions[i + 1].start : static_cast<std::uint32_t>(b_.size());
        }
    }

    std::string envelopes(const Region &r) const {
        if ((r.end - r.start) % 7)
            fail("envelope table is not a whole number of 7-byte definitions");
        std::string out;
        for (std::uint32_t at = r.start, k = 0; at < r.end; at += 7, k++) {
            out += ".envelope env" + std::to_string(k);
            for (int i = 0; i < 7; i++)
                out += " " + std::to_string(b_[at + i]);
            out += "\n";
        }
        return out;
    }

    // An index outside the table has no name to refer to, so it stays a number.
    std::string envelopeName(unsigned index) const {
        return static_cast<int>(index) < envelopeCount_ ? "env" + std::to_string(index)
                                                        : std::to_string(index);
    }

    std::string drumMap(const Region &r) const {
        if ((r.end - r.start) % kDrumEntryBytes)
            fail("drum map " + std::to_string(r.number) + " is not a whole number of " +
                 std::to_string(kDrumEntryBytes) + "-byte entries");
        std::uint32_t entries = (r.end - r.start) / kDrumEntryBytes;
        // An entry's position is the note it belongs to, and notes run from 0 to 127.
        if (entries > 128)
            fail("drum map " + std::to_string(r.number) + " has more than 128 entries");
        std::string out =
            "\n.drummap drums" + std::to_string(r.number) + " " + std::to_string(entries) + "\n";
        out += "    ; note  wave  envelope  pan  plays\n";
        for (std::uint32_t k = 0; k < entries; k++) {
            const std::uint8_t *e = &b_[r.start + kDrumEntryBytes * k];
            // All-zero entries are left out of the listing. The heading still gives the full entry
            // count, so the map's size is not lost.
            if (!e[0] && !e[1] && !e[2] && !e[3])
                continue;
            out += "    " + noteName(static_cast<int>(k)) + " " + std::to_string(e[0]) + " " +
                   envelopeName(e[1]) + " " + std::to_string(e[2]) + " " +
                   (e[3] < 128 ? noteName(e[3]) : std::to_string(e[3])) + "\n";
        }
        return out;
    }

    // A count at p within [p, end): its value and size, or nothing if cut off or not as the
    // assembler writes it.
    std::optional<std::pair<unsigned, unsigned>> count(std::uint32_t p, std::uint32_t end) const {
        if (p >= end)
            return std::nullopt;
        // Below 0x80 the byte is the count itself.
        if (b_[p] < 0x80)
            return std::pair<unsigned, unsigned>{b_[p], 1};
        if (p + 1 >= end)
            return std::nullopt;
        // The first byte gives the upper 7 bits and the second the lower 8: 0x81 0x2C is 0x012C,
        // or 300. 0x80 0x05 would be 5, which the assembler writes in one byte, so it is turned
        // down to keep the bytes exact.
        unsigned v = ((b_[p] & 0x7Fu) << 8) | b_[p + 1];
        if (v < 0x80)
            return std::nullopt;
        return std::pair<unsigned, unsigned>{v, 2};
    }

    std::string raw(std::uint32_t from, std::uint32_t to) const {
        std::string out = ".byte";
        for (std::uint32_t p = from; p < to; p++) {
            char hex[8];
            std::snprintf(hex, sizeof hex, " 0x%02X", b_[p]);
            out += hex;
        }
        return out;
    }

    // What earlier commands in the section decided about the bytes of later notes. velocity: a
    // velocity byte follows the pitch. fixed: the length notes take without storing one, where 0
    // means that notes store their own. once: the next note stores a length in spite of fixed.
    struct Modes {
        bool velocity = false;
        unsigned fixed = 0;
        bool once = false;
    };

    // One item of a note sequence at p; returns its end. Modes change as the assembler changes them.
    std::uint32_t sequenceItem(std::uint32_t p, std::uint32_t start, std::uint32_t end, Modes &m,
                               std::vector<Item> &items) const {
        Item item{p - start, ""};
        std::uint8_t op = b_[p];
        // Only the one byte is kept raw; decoding goes on with the next byte.
        if (op > kLastCommand) {
            item.text = raw(p, p + 1);
            items.push_back(item);
            return p + 1;
        }
        if (op < kFirstCommand) {
            std::uint32_t q = p + 1;
            std::string text = op == kReleaseNote ? "rel" : noteName(op);
            std::string velocity;
            if (m.velocity) {
                // In raw form the item takes in the offending byte, or stops at the section's end.
                // The modes are left as they were.
                if (q >= end || b_[q] > 127)
                    return rawItem(p, std::min(end, q + 1), start, items);
                // In the bytes the velocity comes before the length, but in the text it comes
                // last: pitch 60, velocity 100 and length 24 read as the note's name followed by
                // ":24@100".
                velocity = "@" + std::to_string(b_[q++]);
            }
            bool needLength = m.fixed == 0 || m.once;
            if (needLength) {
                auto c = count(q, end);
                if (!c)
                    return rawItem(p, std::min(end, q + 1), start, items);
                text += ":" + (c->first == kHoldForever ? std::string("hold") : std::to_string(c->first));
                q += c->second;
                // The one-time length is used up only while a fixed length is in force. Without
                // one, once stays set until a later note has a fixed length to override.
                if (m.fixed)
                    m.once = false;
            }
            item.text = text + velocity;
            item.isNote = true;
            items.push_back(item);
            return q;
        }
        const Command &c = commandTable()[op - kFirstCommand];
        std::string text(c.name);
        std::uint32_t q = p + 1;
        int targetIndex = 0;
        for (Operand kind : c.operands) {
            std::optional<std::string> operand = operandText(c, kind, q, end, item, targetIndex);
            // q stands behind the operands that did decode, so the raw item covers the command,
            // those operands and at most one more byte. Decoding resumes after it: 0x81 0x80 0x05
            // gives .byte 0x81 0x80, and 0x05 is then read as a note. The half-filled item is
            // dropped.
            if (!operand)
                return rawItem(p, std::min<std::uint32_t>(end, q + 1), start, items);
            text += " " + *operand;
        }
        item.text = text;
        item.isGoto = op == 0xA1;
        items.push_back(item);
        // Modes change only here, after the operands have all decoded, so a command kept as .byte
        // does not alter how later notes are read.
        if (c.mode == NoteMode::VelocityOn || c.mode == NoteMode::VelocityOff)
            m.velocity = c.mode == NoteMode::VelocityOn;
        if (c.mode == NoteMode::FixedLength)
            m.fixed = count(p + 1, end)->first;
        if (c.mode == NoteMode::LengthOnce)
            m.once = true;
        return q;
    }

    std::uint32_t rawItem(std::uint32_t p, std::uint32_t to, std::uint32_t start,
                          std::vector<Item> &items) const {
        items.push_back({p - start, raw(p, to)});
        return to;
    }

    // Decodes one operand and moves q past it. Returns nothing if the operand is cut off by end or
    // is a count in a form the assembler does not write.
    std::optional<std::string> operandText(const Command &c, Operand kind, std::uint32_t &q,
                                           std::uint32_t end, Item &item, int &targetIndex) const {
        auto byte = [&]() -> std::optional<unsigned> {
            if (q >= end)
                return std::nullopt;
            return b_[q++];
        };
        switch (kind) {
        case Operand::U8:
        case Operand::LoopCount: {
            auto v = byte();
            if (!v)
                return std::nullopt;
            // Only loop counts treat 255 as a word of its own; as a plain U8 it prints 255.
            return kind == Operand::LoopCount && *v == 255 ? "forever" : std::to_string(*v);
        }
        case Operand::S8:
        case Operand::Base8: {
            auto v = byte();
            if (!v)
                return std::nullopt;
            // The Base8 operand is signed for randnote (0xA3) and unsigned for the other commands:
            // 0xF4 prints as -12 there and as 244 elsewhere.
            bool asSigned = kind == Operand::S8 || c.byte == 0xA3;
            return std::to_string(asSigned ? static_cast<int>(static_cast<std::int8_t>(*v))
                                           : static_cast<int>(*v));
        }
        case Operand::DrumMap: {
            auto v = byte();
            if (!v)
                return std::nullopt;
            return static_cast<int>(*v) < drumCount_ ? "drums" + std::to_string(*v) : std::to_string(*v);
        }
        case Operand::U16:
        case Operand::SeqLabel:
        case Operand::VolLabel:
        case Operand::BendLabel: {
            if (q + 2 > end)
                return std::nullopt;
            unsigned v = (unsigned{b_[q]} << 8) | b_[q + 1];
            q += 2;
            if (kind == Operand::U16)
                return std::to_string(v);
            // The text is a placeholder, since labels need the items of every section. sections()
            // rebuilds the goto from targets, which has room for three, as many as goto has label
            // operands.
            item.targets[targetIndex++] = v;
            return "@" + std::to_string(targetIndex - 1); // replaced once labels are known
        }
        case Operand::Count:
        case Operand::Envelope: {
            auto v = count(q, end);
            if (!v)
                return std::nullopt;
            q += v->second;
            return kind == Operand::Envelope ? envelopeName(v->first) : std::to_string(v->first);
        }
        case Operand::EnvDef: {
            if (q + 7 > end)
                return std::nullopt;
            std::string text;
            for (int i = 0; i < 7; i++)
                text += (i ? " " : "") + std::to_string(b_[q + i]);
            q += 7;
            return text;
        }
        }
        return std::nullopt;
    }

    // Decodes a volume or bend section. A byte below 0x80 is one value; with the top bit set, a
    // count follows and the length shown is the count plus 2. In a volume section 0xC0 0x03 gives
    // "64:5".
    std::vector<Item> trackItems(const Region &r) const {
        std::vector<Item> items;
        bool bend = r.kind == Kind::Bend;
        for (std::uint32_t p = r.start; p < r.end;) {
            std::uint8_t v = b_[p];
            // Bend values are stored with 64 added, so 0x40 shows as 0 and the range is -64 to 63.
            int shown = bend ? (v & 0x7F) - 64 : (v & 0x7F);
            if (v < 0x80) {
                items.push_back({p - r.start, std::to_string(shown), true});
                p++;
                continue;
            }
            auto c = count(p + 1, r.end);
            if (!c) {
                // The value byte and the first byte after it are kept raw, or just the value byte
                // at the section's end. Decoding resumes behind them.
                p = rawItem(p, std::min(r.end, p + 2), r.start, items);
                continue;
            }
            items.push_back({p - r.start, std::to_string(shown) + ":" + std::to_string(c->first + 2), true});
            p += 1 + c->second;
        }
        return items;
    }

    std::vector<Item> sequenceItems(const Region &r) const {
        std::vector<Item> items;
        // Modes start afresh in each section; nothing carries over from the one before.
        Modes m;
        for (std::uint32_t p = r.start; p < r.end;)
            p = sequenceItem(p, r.start, r.end, m, items);
        return items;
    }

    // The offset counts from the section's start and the section number is not part of the name,
    // so two tracks may both have an at_0.
    static std::string labelName(Kind kind, std::uint32_t offset) {
        const char *prefix = kind == Kind::Volume ? "vol_" : kind == Kind::Bend ? "bend_" : "at_";
        return prefix + std::to_string(offset);
    }

    // Goto operands become labels where they land on an item of the section (or its end).
    static std::string target(std::map<std::pair<Kind, int>, std::vector<Item>> &all,
                              std::map<std::pair<Kind, int>, std::set<std::uint32_t>> &labels, Kind kind,
                              int number, std::uint32_t offset, std::uint32_t sectionSize) {
        auto it = all.find({kind, number});
        if (it == all.end())
            return std::to_string(offset);
        // The end of the section counts as a place to land although no item starts there. An
        // offset into the middle of an item has no line a label could stand on, so it stays a
        // number.
        bool boundary = offset == sectionSize;
        for (const Item &i : it->second)
            boundary = boundary || i.offset == offset;
        if (!boundary)
            return std::to_string(offset);
        // Recording the offset here is what makes sections() print the label, so each name handed
        // out gets its definition.
        labels[{kind, number}].insert(offset);
        return labelName(kind, offset);
    }

    // Works in three passes: decode every section, turn goto offsets into labels, then print.
    // Printing has to wait, because a goto in a track can put labels into the volume and bend
    // sections of the same number.
    std::string sections(const std::vector<Region> &regions) const {
        std::map<std::pair<Kind, int>, std::vector<Item>> all;
        std::map<std::pair<Kind, int>, std::uint32_t> sizes;
        for (const Region &r : regions) {
            if (!shownAsSection(r.kind))
                continue;
            warnIfCutShort(r);
            all[{r.kind, r.number}] =
                r.kind == Kind::Volume || r.kind == Kind::Bend ? trackItems(r) : sequenceItems(r);
            sizes[{r.kind, r.number}] = r.end - r.start;
        }
        std::map<std::pair<Kind, int>, std::set<std::uint32_t>> labels;
        for (auto &[key, items] : all) {
            for (Item &item : items) {
                if (!item.isGoto)
                    continue;
                // The first target lies in the goto's own section, the other two in the volume and
                // bend sections with the same number.
                const Kind kinds[3] = {key.first, Kind::Volume, Kind::Bend};
                std::string text = "goto";
                for (int k = 0; k < 3; k++) {
                    std::uint32_t off = item.targets[k];
                    // Outside tracks, the volume and bend targets belong to no section shown here,
                    // so they are written as plain offsets. The same happens when a track has no
                    // such section.
                    bool own = k == 0 || key.first == Kind::Track;
                    auto size = sizes.find({kinds[k], key.second});
                    text += " " + (own && size != sizes.end()
                                       ? target(all, labels, kinds[k], key.second, off, size->second)
                                       : std::to_string(off));
                }
                item.text = text;
            }
        }
        std::string out;
        std::vector<Region> ordered = regions;
        std::stable_sort(ordered.begin(), ordered.end(), [](const Region &a, const Region &b) {
            // Sorts by number and then by the order of Kind, so track 0 is followed by volume 0
            // and bend 0 before track 1 begins. Reordering the enumerators would reorder the
            // source.
            return std::pair(a.number, a.kind) < std::pair(b.number, b.kind);
        });
        for (const Region &r : ordered) {
            if (!shownAsSection(r.kind))
                continue;
            out += "\n" + header(r) + "\n";
            const std::set<std::uint32_t> &marks = labels[{r.kind, r.number}];
            std::string line;
            int onLine = 0;
            int depth = 1; // loop bodies are indented one more step
            // Writes out the collected line, if there is one, at the current depth. Indentation
            // stops growing at five steps, while depth itself goes on counting so that the
            // matching next commands still line up.
            auto flush = [&]() {
                if (!line.empty())
                    out += std::string(4 * std::min(depth, 5), ' ') + line + "\n";
                line.clear();
                onLine = 0;
            };
            for (const Item &item : all[{r.kind, r.number}]) {
                // Items collected so far belong before the label, so they are flushed first.
                if (marks.count(item.offset)) {
                    flush();
                    out += labelName(r.kind, item.offset) + ":\n";
                }
                if (!item.isNote)
                    flush();
                bool opensLoop = item.text.rfind("for ", 0) == 0, closesLoop = item.text == "next";
                // Stepping back before the line is written puts next level with its for. The test
                // keeps a next without a for from pushing the depth below the base step.
                if (closesLoop && depth > 1)
                    depth--;
                line += (line.empty() ? "" : " ") + item.text;
                // A command ends its line at once, and notes or track entries are grouped by
                // eight.
                if (!item.isNote || ++onLine == 8)
                    flush();
                // Raised after the flush, so the for line keeps the outer indentation and only its
                // body moves in.
                if (opensLoop)
                    depth++;
            }
            flush();
            // No item starts at the section's end, so the loop above cannot print a label that
            // lies there.
            if (marks.count(r.end - r.start))
                out += labelName(r.kind, r.end - r.start) + ":\n";
        }
        return out;
    }

    // Drum maps and envelopes are printed by song() itself, and tables serve only to bound their
    // neighbours.
    static bool shownAsSection(Kind kind) { return kind != Kind::DrumMap && kind != Kind::Envelopes && kind != Kind::Table; }

    // The block ends inside a note sequence: it was cut short, and the player would read past it.
    void warnIfCutShort(const Region &r) const {
        // Only a sequence that reaches the end of the block is tested; the others stop where
        // another region begins.
        if (!warnings_ || (r.kind != Kind::Track && r.kind != Kind::Effect) || r.end != b_.size() ||
            sequenceEndsClosed(b_.subspan(r.start, r.end - r.start)))
            return;
        // The priority is cut from the heading: ".effect 3 priority 5" becomes ".effect 3".
        // Without one, find gives npos and substr keeps the whole heading.
        warnings_->push_back(file_ + ": ends inside " + header(r).substr(0, header(r).find(" priority")) +
                             ", which has no stop or goto before the end: the block is cut short, or the "
                             "player would run past it");
    }

    static std::string header(const Region &r) {
        switch (r.kind) {
        case Kind::Track:
            return ".track " + std::to_string(r.number);
        case Kind::Volume:
            return ".volume " + std::to_string(r.number);
        case Kind::Bend:
            return ".bend " + std::to_string(r.number);
        case Kind::Effect:
            // A priority of 0 is left out of the heading; other values, negative ones included,
            // are written.
            return ".effect " + std::to_string(r.number) +
                   (r.priority ? " priority " + std::to_string(r.priority) : std::string());
        default:
            return "";
        }
    }
};

} // namespace

namespace {

// Reads a big-endian word without a bounds test, so the caller must already know that at + 4 lies
// within the block.
std::uint32_t blockWord(std::span<const std::uint8_t> b, std::uint64_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// Runs a full trial disassembly and throws the text away; an AsmError means no. With a null
// warnings list the trial reports nothing.
bool readsAsEffectBank(std::span<const std::uint8_t> b) {
    try {
        Disassembler(b, "", nullptr).effects();
        return true;
    } catch (const AsmError &) {
        return false;
    }
}

} // namespace

// tests/music/test_render.cpp "songs laid out differently": where the tables lie is the
// producer's choice; only these rules make a song.
bool isSongBlock(std::span<const std::uint8_t> b) {
    if (b.size() < kSongHeaderBytes)
        return false;
    // Held in 64 bits so that 4 * n cannot wrap in the table test below. That test must come
    // before the loop, because blockWord reads the entries unchecked.
    const std::uint64_t n = blockWord(b, kSongTrackCount);
    const std::uint32_t tables[3] = {blockWord(b, kSongTracks), blockWord(b, kSongVolTracks),
                                     blockWord(b, kSongBendTracks)};
    // Below 1024 is how the player tells a song that is not yet remapped.
    if (tables[0] >= 1024)
        return false;
    for (std::uint32_t t : tables)
        if (t == 0 || t + 4 * n > b.size())
            return false;
    for (std::uint64_t t = 0; t < n; t++) {
        if (blockWord(b, tables[0] + 4 * t) == 0)
            continue; // no such track: its other entries are not read
        for (std::uint32_t table : tables)
            if (blockWord(b, table + 4 * t) >= b.size())
                return false;
    }
    return true;
}

// A block in kivasm's own layout is a song; another producer's song is one unless it reads as an
// effect bank as well, where the effect bank, the more common of the two, is the guess.
BlockKind guessKind(std::span<const std::uint8_t> b) {
    // Effects is also the answer for a block that is neither kind; disassembling it may then
    // throw.
    if (!isSongBlock(b))
        return BlockKind::Effects;
    const std::uint32_t n = blockWord(b, kSongTrackCount);
    const bool ownLayout = blockWord(b, kSongTracks) == songTableEntry(n, 0, 0) &&
                           blockWord(b, kSongVolTracks) == songTableEntry(n, 1, 0) &&
                           blockWord(b, kSongBendTracks) == songTableEntry(n, 2, 0);
    // The trial as an effect bank runs only when the tables are not where kivasm puts them.
    return ownLayout || !readsAsEffectBank(b) ? BlockKind::Song : BlockKind::Effects;
}

// The warnings pointer may be null, in which case a sequence cut short goes unreported. Structural
// errors throw AsmError with file at the front of the message.
std::string disassemble(std::span<const std::uint8_t> block, BlockKind kind, const std::string &file,
                        std::vector<std::string> *warnings) {
    Disassembler d(block, file, warnings);
    return kind == BlockKind::Song ? d.song() : d.effects();
}

} // namespace music
