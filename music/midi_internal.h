// kivmidi's stages, shared between its files: the MIDI file as read, the performance it describes,
// the song's time base, and the SoundFont's zones.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace music::midi {

// ---- The MIDI file (midi_file.cpp, through libsmf) ----

struct Tempo {
    long pulse;
    double usPerQuarter;
};

struct Marker {
    long pulse;
    std::string text;
};

// A channel message; `order` keeps the file's order among messages at the same pulse.
struct Message {
    long pulse;
    long order;
    std::uint8_t status, data1, data2;
};

struct MidiFile {
    int ppqn = 96;
    std::vector<Tempo> tempos; // first at pulse 0, sorted
    std::vector<Marker> markers;
    std::vector<Message> messages; // sorted by pulse, note-offs first among equals
    long endPulse = 0;             // the last event's pulse
};

MidiFile readMidiFile(const std::string &path);

// ---- The performance (midi_perform.cpp): what each MIDI channel plays ----

struct Note {
    long start, end; // pulses; end is where the key (or the sustain pedal) was released
    int key, velocity;
    int bank, program;
};

// A stepwise value: each point holds from its pulse until the next one.
template <class T> struct Step {
    long pulse;
    T value;
};

struct Part {
    int channel = 0;
    bool drums = false;
    std::vector<Note> notes;
    std::vector<Step<int>> volume;  // channel volume times expression as the sequencer's 0..127
    std::vector<Step<int>> pan;     // 0 (left) .. 127
    std::vector<Step<double>> bend; // semitones
    double bendRange = 2;           // the widest RPN 0 range the channel used, in semitones
};

// One part per channel that plays notes, in channel order.
std::vector<Part> perform(const MidiFile &file);

// Sequencer velocity and volume (both scale the amplitude linearly) for a MIDI value that a
// SoundFont synthesizer turns into amplitude along its concave curve, (v / 127)^2.
int amplitudeValue(double midiValue);

// ---- The song's time base (midi_convert.cpp) ----

// The sequencer's tick rate for a tempo command T at 60 frames per second: the per-frame clock
// step the player computes, with its integer divisions, over 256 clock units per tick.
double ticksPerSecond(int tempo);

// ---- The SoundFont (soundfont.cpp, through libinstpatch) ----

// A sample as one zone of an instrument plays it: data, pitch, loop and volume envelope.
struct Zone {
    std::vector<std::int16_t> pcm; // mono, from the zone's sample start to its end
    std::uint32_t rate = 44100;
    double rootPitch = 60; // the note (fractional: tunings included) at which the data plays as is
    bool loop = false;
    std::uint32_t loopStart = 0, loopEnd = 0;            // end exclusive
    double attack = 0, hold = 0, decay = 0, release = 0; // seconds
    double sustain = 1;                                  // amplitude of the sustain, 0..1
    double gain = 1;                                     // the zone's attenuation as amplitude
    double pan = 0;                                      // -1 left .. 1 right
};

class SoundFont {
public:
    // Reads the file; throws ToolError naming it.
    explicit SoundFont(const std::string &path);
    ~SoundFont();
    SoundFont(const SoundFont &) = delete;
    SoundFont &operator=(const SoundFont &) = delete;

    struct PresetId {
        int bank, program;
        std::string name;
    };
    // The preset for bank:program, or the nearest one the file has (same bank family first, then
    // the nearest program); `exact` tells which. Throws when the file has no presets at all.
    PresetId find(int bank, int program, bool &exact) const;
    // The zone that plays key at velocity in that preset; null when none covers the key.
    const Zone *zone(const PresetId &preset, int key, int velocity);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace music::midi
