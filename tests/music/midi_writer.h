// Standard MIDI Files for tests and benchmarks, written through libsmf.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace miditest {

struct Event {
    long pulse;
    std::vector<std::uint8_t> bytes; // a channel message or a meta event (0xFF type length data)
};

Event noteOn(long pulse, int channel, int key, int velocity);
Event noteOff(long pulse, int channel, int key);
Event controller(long pulse, int channel, int number, int value);
Event program(long pulse, int channel, int number);
Event bend(long pulse, int channel, int value); // 0..16383, 8192 = none
Event tempo(long pulse, double bpm);
Event marker(long pulse, const std::string &text);

// A note from `pulse` for `length` pulses: its on and off events.
void note(std::vector<Event> &track, long pulse, long length, int channel, int key, int velocity = 100);

// One track makes a type 0 file, several a type 1 file. Throws std::runtime_error on failure.
void writeMidi(const std::string &path, int ppqn, const std::vector<std::vector<Event>> &tracks);

} // namespace miditest
