// kivrender's core: plays a song or an effect through the sequencer and the mixer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace music {

struct RenderOptions {
    std::string song;    // song block file; empty when an effect plays alone
    std::string bank;    // pointer bank file
    std::string samples; // its sample data block
    std::string effects; // effect bank file (optional)
    int effect = -1;     // effect to start, -1 = none
    double seconds = -1; // exact length of the render, -1 = until the song ends
    long frames = -1;    // the same in frame handler runs
    std::uint32_t rate = 32000;
    bool pal = false; // 50 frames per second instead of 60
    int master = -1;  // KivSetMasterVolume(3, master) when 0 or more
    int channels = 16;
    bool mix = true; // false: the players run as usual, the output is silence (measures the mixer)
    // Receives warnings about what will not sound as written (a note silenced by the pitch limit).
    std::function<void(const std::string &)> warn;
};

// What is wrong with the options as a command line (no bank, nothing to play, ...), or "".
std::string usageProblem(const RenderOptions &options);

// Longest render when the song never ends and no length is given.
constexpr double kMaxSeconds = 600;

struct Rendered {
    std::vector<std::int16_t> samples; // interleaved left/right
    bool ended = false;                // the song or effect ended by itself
};

// Receives rendered audio block by block: `frames` interleaved left/right frames.
using AudioSink = std::function<void(const std::int16_t *samples, std::size_t frames)>;

// Renders audio into `sink`; returns whether the song or effect ended by itself. `progress` (if
// set) is called now and then with the seconds rendered so far.
bool renderTo(const RenderOptions &options, const AudioSink &sink,
              const std::function<void(double)> &progress = {});
// The same, collected in memory.
Rendered render(const RenderOptions &options);
// Writes one line per synthesizer voice call instead ("FRAME CALL VOICE ARGS"); returns whether
// the song or effect ended by itself. Write errors on `out` throw ToolError.
bool trace(const RenderOptions &options, std::FILE *out);

} // namespace music
