// The console's audio services on the host: the audio heap, the synthesizer and its players.
//
// Records that the console keeps in memory shared with the audio processor (voice records, wave
// records, loop records, codebooks) live in console memory (ovi/memory.h) and are addressed by u32
// console addresses. The synthesizer instance and player records are host objects.
//
// Wave records, loop records and ADPCM codebooks, and how the mixer plays them: ovi/mixer.h.
// Voice record: sizeof(ALVoice) bytes of console memory owned by the synthesizer; the caller only
// reserves them and passes their address.
#pragma once

#include "ovi/mixer.h"
#include "ovi/types.h"

#include <string>
#include <vector>

struct ALHeap {
    u32 base;  // console address of the first byte of the heap
    u32 cur;   // console address of the next free byte
    u32 len;   // size of the heap in bytes
    s32 count; // number of allocations made
};

// Reserved for the synthesizer: word 0 holds the synthesizer's voice slot + 1 (big-endian).
struct ALVoice {
    u32 words[4];
};

struct ALVoiceConfig {
    s16 priority;
    s16 fxBus;
    u8 unityPitch;
};

using ALMicroTime = s32;
using ALVoiceHandler = ALMicroTime (*)(void *clientData);

struct ALPlayer {
    ALPlayer *next;
    void *clientData;
    ALVoiceHandler handler;
    ALMicroTime callTime; // synthesizer's own: microseconds until the next call
    s32 samplesLeft;      // synthesizer's own
};

namespace ovi {

// Everything the synthesizer knows of one voice. A mixer renders from this state alone: the volume
// moves linearly from volumeFrom (at rampStartUs) to volume over rampUs microseconds.
struct VoiceState {
    u32 record = 0; // console address of the voice record bound to this slot
    s16 priority = 0;
    s16 fxBus = 0;
    u8 unityPitch = 0;
    bool started = false;
    u32 wave = 0;   // wave record address of the last start
    u32 starts = 0; // number of starts, so a restart of the same wave is visible
    f32 pitch = 1.0f;
    s16 volume = 0;
    s16 volumeFrom = 0;
    s32 rampUs = 0;
    u64 rampStartUs = 0;
    u8 pan = 64;
    u8 fxMix = 0;

    // Volume at audio time nowUs along the current ramp.
    s16 volumeAt(u64 nowUs) const;
};

enum class SynOp : u8 { AllocVoice, StartVoice, StopVoice, SetVol, SetPan, SetPitch, SetFXMix };

// One logged synthesizer call. frame is the number of player handler calls made so far, so calls
// made inside the n-th frame handler carry n and calls between frames carry the last frame's number.
struct SynCall {
    u64 frame;
    SynOp op;
    s32 voice; // slot of the voice
    s32 a;     // AllocVoice: priority; StartVoice: wave record; SetVol: volume; SetPan: pan; SetFXMix: mix
    s32 b;     // AllocVoice: fx bus; SetVol: ramp time in microseconds
    f32 ratio; // SetPitch

    // "frame op voice args", e.g. "12 vol 3 32004 16666", "4 pitch 0 1.99998331", "1 start 0 0x80100040".
    std::string str() const;
    // The line of a song's trace, as the render tool prints it and a game can print it to compare:
    // frames counted from 0 (the first handler call), wave records as offsets into the pointer
    // bank at `bank`, and a newline; empty for voice allocations, which depend on the channel count.
    std::string traceText(u32 bank) const;
};

} // namespace ovi

struct ALSynth {
    std::vector<ovi::VoiceState> voices;
    ALPlayer *players = nullptr; // linked through ALPlayer::next
    u64 nowUs = 0;               // audio time produced so far
    u64 frame = 0;               // player handler calls made so far
    bool logging = false;
    std::vector<ovi::SynCall> log;
    ovi::MixerState mixer; // output rate, on/off switch and the voices' rendering state
};

// The framework's synthesizer instance and audio heap.
extern ALSynth auGlobal;
extern ALHeap vexAuHeap;

extern "C" {
u32 alHeapDBAlloc(const u8 *file, s32 line, ALHeap *heap, s32 num, s32 size);
void alSynAddPlayer(ALSynth *synth, ALPlayer *player);
s32 alSynAllocVoice(ALSynth *synth, u32 voice, ALVoiceConfig *config);
void alSynStartVoice(ALSynth *synth, u32 voice, u32 wave);
void alSynStopVoice(ALSynth *synth, u32 voice);
void alSynSetVol(ALSynth *synth, u32 voice, s16 volume, ALMicroTime rampUs);
void alSynSetPan(ALSynth *synth, u32 voice, u8 pan);
void alSynSetPitch(ALSynth *synth, u32 voice, f32 ratio);
void alSynSetFXMix(ALSynth *synth, u32 voice, u8 mix);
}

namespace ovi {

// Empties the synthesizer: no voices, no players, time and frame 0, logging off, empty log.
void synthReset(ALSynth &synth);
// Calls the handler of the player that is due first, n times, moving audio time to each due time.
void synthRunFrames(ALSynth &synth, u32 n);
// Produces us microseconds of audio time, calling every player whose due time is reached.
void synthAdvance(ALSynth &synth, u64 us);
// Audio time at which the player due first wants its call; false without players.
bool synthNextDue(ALSynth &synth, u64 &dueUs);
// Calls the player due first at exactly its due time (the mixer's sample-accurate driving).
void synthCallNext(ALSynth &synth);
// State of the voice bound to a voice record (stops if the record was never allocated).
VoiceState &synthVoice(ALSynth &synth, u32 voice);
// The log as text lines (SynCall::str), optionally only the calls made from frame `from` on.
std::vector<std::string> synthLogLines(const ALSynth &synth, u64 from = 0);

} // namespace ovi
