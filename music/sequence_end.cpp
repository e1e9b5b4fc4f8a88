// How a note sequence ends, judged on its bytes as the player decodes them.
#include "music/sequence_end.h"
#include "music/commands.h"

#include "kiv_layout.h"

#include <optional>
#include <vector>

namespace music {

using kivlayout::kEnvelopeBytes;

// Walks the bytes once from front to back, without following jumps, and tells whether the last
// thing decoded keeps the player from running off the end. Each note or command sets the verdict
// anew, so only the final one counts. The velocity, fixed length and one-time length modes are
// tracked on the way because they decide how many bytes a note takes. Empty input, or an operand
// cut off by the end, gives false.
bool sequenceEndsClosed(std::span<const std::uint8_t> b) {
    bool velocity = false, lengthOnce = false, closed = false;
    unsigned fixedLength = 0;
    std::vector<bool> loopsForever; // open for loops, innermost last: does each never run out?
    size_t p = 0;
    auto count = [&]() -> std::optional<unsigned> {
        if (p >= b.size() || (b[p] >= 0x80 && p + 1 >= b.size()))
            return std::nullopt;
        // 0x05 is 5 in one byte; 0x81 0x05 is 0x105, or 261, in two.
        const unsigned v = b[p] < 0x80 ? b[p] : ((b[p] & 0x7Fu) << 8) | b[p + 1];
        p += b[p] < 0x80 ? 1 : 2;
        return v;
    };
    while (p < b.size()) {
        const std::uint8_t op = b[p++];
        if (op < kFirstCommand) {
            if (velocity && p++ >= b.size())
                return false;
            closed = false;
            if (fixedLength == 0 || lengthOnce) {
                const std::optional<unsigned> length = count();
                if (!length)
                    return false;
                closed = *length == kHoldForever;
                // Without a fixed length a note carries its own length anyway, so the one-time
                // flag stays set until a note uses it against a fixed length.
                if (fixedLength != 0)
                    lengthOnce = false;
            }
            continue;
        }
        // No command: the player stops with an error there, which is no way to end.
        closed = false;
        if (op > kLastCommand)
            continue;
        const Command &c = commandTable()[op - kFirstCommand];
        const size_t first = p;
        std::optional<unsigned> firstCount;
        for (Operand kind : c.operands) {
            size_t size = 1;
            if (kind == Operand::U16 || kind == Operand::SeqLabel || kind == Operand::VolLabel ||
                kind == Operand::BendLabel)
                size = 2;
            else if (kind == Operand::EnvDef)
                size = kEnvelopeBytes;
            if (kind == Operand::Count || kind == Operand::Envelope) {
                const std::optional<unsigned> v = count();
                if (!v)
                    return false;
                firstCount = firstCount ? firstCount : v;
                continue;
            }
            // p never passes the end here, so the unsigned difference cannot wrap.
            if (b.size() - p < size)
                return false;
            p += size;
        }
        if (c.name == "stop" || c.name == "goto") {
            closed = true;
        } else if (c.name == "for") {
            // Count 255 never runs out, and 0 wraps to 255 at its first pass.
            loopsForever.push_back(b[first] == 0 || b[first] == 255);
        } else if (c.name == "next" && !loopsForever.empty()) {
            // After a loop of 3 passes the player goes on past the next, so the end is still open;
            // after one of 255 it never gets there.
            closed = loopsForever.back();
            loopsForever.pop_back();
        }
        switch (c.mode) {
        case NoteMode::VelocityOn:
            velocity = true;
            break;
        case NoteMode::VelocityOff:
            velocity = false;
            break;
        case NoteMode::FixedLength:
            fixedLength = *firstCount;
            break;
        case NoteMode::LengthOnce:
            lengthOnce = true;
            break;
        case NoteMode::None:
            break;
        }
    }
    return closed;
}

} // namespace music
