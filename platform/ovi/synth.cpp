// The synthesizer's voices and players. The mixer (mixer*.cpp) renders the voices into samples from
// this state; here the synthesizer keeps each voice's settings, logs the calls and drives the
// players in audio time.
#include "ovi/audio.h"
#include "ovi/memory.h"

#include <cstdio>

ALSynth auGlobal;

namespace ovi {

s16 VoiceState::volumeAt(u64 nowUs) const {
    if (rampUs <= 0 || nowUs >= rampStartUs + static_cast<u64>(rampUs))
        return volume;
    s64 elapsed = static_cast<s64>(nowUs - rampStartUs);
    return static_cast<s16>(volumeFrom + (volume - volumeFrom) * elapsed / rampUs);
}

namespace {

s32 slotOf(const ALSynth &synth, u32 voice) {
    u32 slot = rd32(voice);
    if (slot == 0 || slot > synth.voices.size() || synth.voices[slot - 1].record != voice) {
        char text[96];
        std::snprintf(text, sizeof text, "synthesizer: voice record at 0x%08X was never allocated", voice);
        stop(text, voice);
    }
    return static_cast<s32>(slot - 1);
}

void logCall(ALSynth &synth, SynOp op, s32 slot, s32 a, s32 b = 0, f32 ratio = 0.0f) {
    synth.log.push_back(SynCall{synth.frame, op, slot, a, b, ratio});
}

} // namespace

VoiceState &synthVoice(ALSynth &synth, u32 voice) {
    return synth.voices[slotOf(synth, voice)];
}

void synthReset(ALSynth &synth) {
    synth = ALSynth{};
}

namespace {
// The player due first (the earliest in the list on equal times), or null without players.
ALPlayer *firstDue(ALSynth &synth, u64 &dueUs) {
    ALPlayer *best = nullptr;
    for (ALPlayer *p = synth.players; p; p = p->next) {
        u64 due = static_cast<u64>(p->samplesLeft) << 32 | static_cast<u32>(p->callTime);
        if (!best || due < dueUs) {
            best = p;
            dueUs = due;
        }
    }
    return best;
}

void setDue(ALPlayer *p, u64 dueUs) {
    p->samplesLeft = static_cast<s32>(dueUs >> 32);
    p->callTime = static_cast<ALMicroTime>(static_cast<u32>(dueUs));
}

void unlink(ALSynth &synth, ALPlayer *player) {
    for (ALPlayer **p = &synth.players; *p; p = &(*p)->next) {
        if (*p == player) {
            *p = player->next;
            return;
        }
    }
}

// Calls one player at its due time. A handler that asks for no further call (0 or less) is removed,
// since calling it again at the same instant would never let audio time move on.
void callPlayer(ALSynth &synth, ALPlayer *player, u64 dueUs) {
    synth.nowUs = dueUs;
    synth.frame++;
    ALMicroTime next = player->handler(player->clientData);
    if (next <= 0) {
        unlink(synth, player);
        return;
    }
    setDue(player, dueUs + static_cast<u64>(next));
}
} // namespace

void synthRunFrames(ALSynth &synth, u32 n) {
    for (u32 k = 0; k < n; k++) {
        u64 due = 0;
        ALPlayer *p = firstDue(synth, due);
        if (!p)
            return;
        callPlayer(synth, p, due < synth.nowUs ? synth.nowUs : due);
    }
}

bool synthNextDue(ALSynth &synth, u64 &dueUs) {
    return firstDue(synth, dueUs) != nullptr;
}

void synthCallNext(ALSynth &synth) {
    u64 due = 0;
    if (ALPlayer *p = firstDue(synth, due))
        callPlayer(synth, p, due);
}

void synthAdvance(ALSynth &synth, u64 us) {
    u64 end = synth.nowUs + us;
    for (;;) {
        u64 due = 0;
        ALPlayer *p = firstDue(synth, due);
        if (!p || due > end)
            break;
        callPlayer(synth, p, due < synth.nowUs ? synth.nowUs : due);
    }
    synth.nowUs = end;
}

} // namespace ovi

using ovi::SynOp;

// The player keeps its due time in its two synthesizer-owned fields (high and low word), so the
// synthesizer needs no table of its own for players.
extern "C" void alSynAddPlayer(ALSynth *synth, ALPlayer *player) {
    ovi::setDue(player, synth->nowUs);
    player->next = synth->players;
    synth->players = player;
}

extern "C" s32 alSynAllocVoice(ALSynth *synth, u32 voice, ALVoiceConfig *config) {
    ovi::VoiceState state;
    state.record = voice;
    state.priority = config->priority;
    state.fxBus = config->fxBus;
    state.unityPitch = config->unityPitch;
    synth->voices.push_back(state);
    s32 slot = static_cast<s32>(synth->voices.size() - 1);
    ovi::wr32(voice, static_cast<u32>(slot + 1));
    if (synth->logging)
        ovi::logCall(*synth, SynOp::AllocVoice, slot, config->priority, config->fxBus);
    return 1;
}

extern "C" void alSynStartVoice(ALSynth *synth, u32 voice, u32 wave) {
    s32 slot = ovi::slotOf(*synth, voice);
    // The audio processor reads the wave record at once: a record outside memory stops here.
    (void)ovi::hostPtr(wave, ovi::kWaveRecordSize);
    ovi::VoiceState &v = synth->voices[slot];
    v.started = true;
    v.wave = wave;
    v.starts++;
    if (synth->logging)
        ovi::logCall(*synth, SynOp::StartVoice, slot, static_cast<s32>(wave));
}

extern "C" void alSynStopVoice(ALSynth *synth, u32 voice) {
    s32 slot = ovi::slotOf(*synth, voice);
    synth->voices[slot].started = false;
    if (synth->logging)
        ovi::logCall(*synth, SynOp::StopVoice, slot, 0);
}

extern "C" void alSynSetVol(ALSynth *synth, u32 voice, s16 volume, ALMicroTime rampUs) {
    s32 slot = ovi::slotOf(*synth, voice);
    ovi::VoiceState &v = synth->voices[slot];
    v.volumeFrom = v.volumeAt(synth->nowUs);
    v.volume = volume;
    v.rampUs = rampUs;
    v.rampStartUs = synth->nowUs;
    if (synth->logging)
        ovi::logCall(*synth, SynOp::SetVol, slot, volume, rampUs);
}

extern "C" void alSynSetPan(ALSynth *synth, u32 voice, u8 pan) {
    s32 slot = ovi::slotOf(*synth, voice);
    synth->voices[slot].pan = pan;
    if (synth->logging)
        ovi::logCall(*synth, SynOp::SetPan, slot, pan);
}

extern "C" void alSynSetPitch(ALSynth *synth, u32 voice, f32 ratio) {
    s32 slot = ovi::slotOf(*synth, voice);
    synth->voices[slot].pitch = ratio;
    if (synth->logging)
        ovi::logCall(*synth, SynOp::SetPitch, slot, 0, 0, ratio);
}

extern "C" void alSynSetFXMix(ALSynth *synth, u32 voice, u8 mix) {
    s32 slot = ovi::slotOf(*synth, voice);
    synth->voices[slot].fxMix = mix;
    if (synth->logging)
        ovi::logCall(*synth, SynOp::SetFXMix, slot, mix);
}
