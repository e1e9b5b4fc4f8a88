// The performance a MIDI file describes, channel by channel: notes with their program, and the
// volume, pan and pitch-bend curves, with the sustain pedal and the bend range (RPN 0) applied.
#include "midi_internal.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace music::midi {

namespace {

constexpr int kDrumChannel = 9; // channel 10 as musicians count
constexpr int kDrumBank = 128;  // the SoundFont bank of percussion kits

// Controller numbers.
enum : int {
    kBankSelect = 0,
    kDataEntry = 6,
    kVolume = 7,
    kPan = 10,
    kExpression = 11,
    kDataEntryFine = 38,
    kSustain = 64,
    kRpnFine = 100,
    kRpnCoarse = 101,
    kResetAll = 121,
};

struct Channel {
    Part part;
    int bank = 0, program = 0;
    int volume = 100, expression = 127; // a synthesizer's power-on values
    int pan = 64;
    bool sustain = false;
    int rpn = 0x3FFF; // none selected
    double range = 2; // semitones
    int bend = 8192;
    std::array<long, 128> sounding{}; // index into part.notes + 1, 0 = key up
    std::vector<size_t> held;         // notes released while the pedal is down

    // At power-on this is 100 * 127 / 127 = 100, which amplitudeValue() turns into 79.
    int volumeValue() const { return amplitudeValue(volume * expression / 127.0); }
    // The bend is centred on 8192: 12288 with a range of 2 gives +1 semitone.
    double bendSemitones() const { return (bend - 8192) / 8192.0 * range; }
};

// Appends a point so that neighbours differ and pulses rise, provided calls come in pulse order. A
// second change at one pulse overwrites the first.
template <class T> void setStep(std::vector<Step<T>> &steps, long pulse, T value) {
    if (!steps.empty() && steps.back().value == value)
        return;
    if (!steps.empty() && steps.back().pulse == pulse)
        steps.back().value = value;
    else
        steps.push_back({pulse, value});
    // An overwrite can bring back the previous value: 79 at pulse 0, then 50 and 79 both at 480,
    // leaves only the point at 0.
    if (steps.size() >= 2 && steps[steps.size() - 2].value == value)
        steps.pop_back();
}

// Marks the key up at once, but with the pedal down leaves the note's end to be set later through
// `held`. A key already up is ignored, so callers need not check.
void endNote(Channel &c, int key, long pulse) {
    long index = c.sounding[key];
    if (index == 0)
        return;
    c.sounding[key] = 0;
    if (c.sustain)
        c.held.push_back(static_cast<size_t>(index - 1));
    else
        c.part.notes[static_cast<size_t>(index - 1)].end = pulse;
}

void controller(Channel &c, int number, int value, long pulse) {
    switch (number) {
    case kBankSelect:
        c.bank = value;
        break;
    case kVolume:
    case kExpression:
        (number == kVolume ? c.volume : c.expression) = value;
        setStep(c.part.volume, pulse, c.volumeValue());
        break;
    case kPan:
        c.pan = value;
        setStep(c.part.pan, pulse, value);
        break;
    case kSustain:
        c.sustain = value >= 64;
        if (!c.sustain) {
            for (size_t n : c.held)
                c.part.notes[n].end = pulse;
            c.held.clear();
        }
        break;
    case kRpnCoarse:
        // Each half replaces its own seven bits: from 0x3FFF, coarse 0 gives 0x7F and fine 0 then
        // gives 0, the bend range.
        c.rpn = (c.rpn & 0x7F) | (value << 7);
        break;
    case kRpnFine:
        c.rpn = (c.rpn & ~0x7F) | value;
        break;
    case kDataEntry:
    case kDataEntryFine:
        if (c.rpn == 0) { // pitch bend sensitivity: semitones (coarse) and cents (fine)
            // Split so that each message replaces only its own part: at 2.5, a coarse 12 gives
            // 12.5. Rounding keeps floating-point error out of the cents.
            double semis = std::floor(c.range), cents = std::round((c.range - semis) * 100);
            (number == kDataEntry ? semis : cents) = value;
            c.range = semis + cents / 100;
            c.part.bendRange = std::max(c.part.bendRange, c.range);
        }
        break;
    case kResetAll:
        // Channel volume, pan and bend range are kept; the volume point is recomputed because
        // expression feeds it.
        c.expression = 127;
        c.bend = 8192;
        c.sustain = false;
        setStep(c.part.volume, pulse, c.volumeValue());
        setStep(c.part.bend, pulse, 0.0);
        break;
    default:
        break;
    }
}

} // namespace

// Squares the value's share of 127: 64 gives 32. A small positive value such as 5 would round to 0
// and fall silent, so it becomes 1.
int amplitudeValue(double midiValue) {
    double v = std::clamp(midiValue, 0.0, 127.0) / 127.0;
    int out = static_cast<int>(std::lround(127 * v * v));
    return midiValue > 0 ? std::max(out, 1) : 0;
}

std::vector<Part> perform(const MidiFile &file) {
    std::array<Channel, 16> channels;
    for (int i = 0; i < 16; i++) {
        Channel &c = channels[static_cast<size_t>(i)];
        c.part.channel = i;
        c.part.drums = i == kDrumChannel;
        c.bank = c.part.drums ? kDrumBank : 0;
        setStep(c.part.volume, 0, c.volumeValue());
        setStep(c.part.pan, 0, c.pan);
        setStep(c.part.bend, 0, 0.0);
    }
    for (const Message &m : file.messages) {
        Channel &c = channels[m.status & 0x0F];
        switch (m.status & 0xF0) {
        case 0x80:
            endNote(c, m.data1, m.pulse);
            break;
        case 0x90:
            // `sounding` has one slot per key, so a key struck again must give up its earlier note
            // first. Velocity 0 does only this.
            endNote(c, m.data1, m.pulse);
            if (m.data2 > 0) {
                // A percussion channel plays a kit whatever bank it selects.
                int bank = c.part.drums ? kDrumBank : c.bank;
                // The end equals the start until the note is released. The size after the push is
                // the index plus 1 that `sounding` stores.
                c.part.notes.push_back({m.pulse, m.pulse, m.data1, m.data2, bank, c.program});
                c.sounding[m.data1] = static_cast<long>(c.part.notes.size());
            }
            break;
        case 0xB0:
            controller(c, m.data1, m.data2, m.pulse);
            break;
        case 0xC0:
            c.program = m.data1;
            break;
        case 0xE0:
            c.bend = m.data1 | (m.data2 << 7);
            setStep(c.part.bend, m.pulse, c.bendSemitones());
            break;
        default:
            break;
        }
    }
    std::vector<Part> parts;
    for (Channel &c : channels) {
        // Keys still down at the end sound until the file's last event.
        for (int key = 0; key < 128; key++)
            endNote(c, key, file.endPulse);
        // With the pedal still down, the loop above has just moved the sounding keys into `held`,
        // so this must follow it.
        for (size_t n : c.held)
            c.part.notes[n].end = file.endPulse;
        if (!c.part.notes.empty())
            parts.push_back(std::move(c.part));
    }
    return parts;
}

} // namespace music::midi
