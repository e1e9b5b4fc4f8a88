// kivmidi's core: a Standard MIDI File and a SoundFont to a song block (with its assembler source),
// a pointer bank and its sample data block.
#pragma once

#include "music/asm.h"
#include "music/bank.h"

#include <cstdint>
#include <string>
#include <vector>

namespace music {

struct MidiOptions {
    std::string midi;  // the song, type 0 or 1
    std::string sf2;   // the instruments
    int tracks = 16;   // most sequencer tracks the song may use (kivrender plays 16 channels)
    bool loop = false; // loop from loopStart to loopEnd (in beats) instead of the file's markers
    double loopStart = 0, loopEnd = 0;
    std::uint32_t rate = 22050; // sample rate the instruments are resampled to (never up)
    bool pcm = false;           // 16-bit samples instead of 4-bit ADPCM
};

struct MidiSong {
    std::string source; // the song in the assembler's language; assembles to `song`
    Bytes song;
    BankFiles bank;
    std::vector<std::string> warnings; // "FILE: ..." for what does not play as the file asks
};

constexpr int kMaxSongTracks = 256; // .track 0 to 255

// Throws ToolError ("FILE: reason") for unreadable files and for songs beyond the sequencer's limits.
MidiSong convertMidi(const MidiOptions &options);

} // namespace music
