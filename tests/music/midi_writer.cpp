// MIDI files through libsmf.
#include "midi_writer.h"

#include <algorithm>
#include <smf.h>
#include <stdexcept>

namespace miditest {

namespace {
// Keeps the low eight bits, so tempo() can shift its number down and let the higher bits fall
// away.
std::uint8_t byte(int v) {
    return static_cast<std::uint8_t>(v);
}
} // namespace

Event noteOn(long pulse, int channel, int key, int velocity) {
    return {pulse, {byte(0x90 | channel), byte(key), byte(velocity)}};
}

Event noteOff(long pulse, int channel, int key) {
    return {pulse, {byte(0x80 | channel), byte(key), 0}};
}

Event controller(long pulse, int channel, int number, int value) {
    return {pulse, {byte(0xB0 | channel), byte(number), byte(value)}};
}

Event program(long pulse, int channel, int number) {
    return {pulse, {byte(0xC0 | channel), byte(number)}};
}

Event bend(long pulse, int channel, int value) {
    // The 14-bit value goes out low seven bits first: 12288 becomes 0 and 96.
    return {pulse, {byte(0xE0 | channel), byte(value & 0x7F), byte(value >> 7)}};
}

Event tempo(long pulse, double bpm) {
    // Microseconds per quarter note, rounded to the nearest: 120 bpm gives 500000, written as 07
    // A1 20.
    long us = static_cast<long>(60e6 / bpm + 0.5);
    return {pulse, {0xFF, 0x51, 0x03, byte(us >> 16), byte(us >> 8), byte(us)}};
}

Event marker(long pulse, const std::string &text) {
    // The length field is a single byte, so the text must stay within 127 bytes; more would need a
    // multi-byte length.
    Event e{pulse, {0xFF, 0x06, byte(text.size())}};
    e.bytes.insert(e.bytes.end(), text.begin(), text.end());
    return e;
}

void note(std::vector<Event> &track, long pulse, long length, int channel, int key, int velocity) {
    track.push_back(noteOn(pulse, channel, key, velocity));
    track.push_back(noteOff(pulse + length, channel, key));
}

void writeMidi(const std::string &path, int ppqn, const std::vector<std::vector<Event>> &tracks) {
    smf_t *smf = smf_new();
    if (!smf || smf_set_ppqn(smf, ppqn) != 0)
        throw std::runtime_error("cannot make a MIDI file");
    for (std::vector<Event> events : tracks) {
        // `events` is a copy, so the caller's order stays as it was. The sort is stable because a
        // controller or program pushed before a note at the same pulse has to stay ahead of it.
        std::stable_sort(events.begin(), events.end(),
                         [](const Event &a, const Event &b) { return a.pulse < b.pulse; });
        smf_track_t *track = smf_track_new();
        smf_add_track(smf, track);
        for (Event &e : events) {
            smf_event_t *event = smf_event_new_from_pointer(e.bytes.data(), static_cast<int>(e.bytes.size()));
            if (!event)
                throw std::runtime_error("cannot make a MIDI event");
            smf_track_add_event_pulses(track, event, static_cast<int>(e.pulse));
        }
    }
    int failed = smf_save(smf, path.c_str());
    // Frees the song before the result is looked at, so a failed save does not leak it.
    smf_delete(smf);
    if (failed)
        throw std::runtime_error(path + ": cannot write the MIDI file");
}

} // namespace miditest
