// Text form of the synthesizer call log, the form in which tests compare logs.
#include "ovi/audio.h"

#include <cstdio>

namespace ovi {

namespace {

// "FRAME OP VOICE ARGS": the log's form and the trace's differ only in how they count frames and
// name a started wave, which the caller gives.
std::string describe(const SynCall &c, long long frame, const char *wave) {
    char text[128];
    switch (c.op) {
    case SynOp::AllocVoice:
        std::snprintf(text, sizeof text, "%lld alloc %d %d %d", frame, c.voice, c.a, c.b);
        break;
    case SynOp::StartVoice:
        std::snprintf(text, sizeof text, "%lld start %d %s", frame, c.voice, wave);
        break;
    case SynOp::StopVoice:
        std::snprintf(text, sizeof text, "%lld stop %d", frame, c.voice);
        break;
    case SynOp::SetVol:
        std::snprintf(text, sizeof text, "%lld vol %d %d %d", frame, c.voice, c.a, c.b);
        break;
    case SynOp::SetPan:
        std::snprintf(text, sizeof text, "%lld pan %d %d", frame, c.voice, c.a);
        break;
    case SynOp::SetPitch:
        // Nine significant digits tell every float apart.
        std::snprintf(text, sizeof text, "%lld pitch %d %.9g", frame, c.voice, static_cast<double>(c.ratio));
        break;
    case SynOp::SetFXMix:
        std::snprintf(text, sizeof text, "%lld fxmix %d %d", frame, c.voice, c.a);
        break;
    }
    return text;
}

} // namespace

std::string SynCall::str() const {
    char wave[16];
    std::snprintf(wave, sizeof wave, "0x%08X", static_cast<u32>(a));
    return describe(*this, static_cast<long long>(frame), wave);
}

std::string SynCall::traceText(u32 bank) const {
    if (op == SynOp::AllocVoice)
        return "";
    char wave[16];
    std::snprintf(wave, sizeof wave, "0x%x", static_cast<u32>(a) - bank);
    return describe(*this, static_cast<long long>(frame) - 1, wave) + "\n";
}

std::vector<std::string> synthLogLines(const ALSynth &synth, u64 from) {
    std::vector<std::string> lines;
    for (const SynCall &call : synth.log)
        if (call.frame >= from)
            lines.push_back(call.str());
    return lines;
}

} // namespace ovi
