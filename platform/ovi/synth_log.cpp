// Text form of the synthesizer call log, the form in which tests compare logs.
#include "ovi/audio.h"

#include <cstdio>

namespace ovi {

std::string SynCall::str() const {
    char text[96];
    auto f = static_cast<unsigned long long>(frame);
    switch (op) {
    case SynOp::AllocVoice:
        std::snprintf(text, sizeof text, "%llu alloc %d %d %d", f, voice, a, b);
        break;
    case SynOp::StartVoice:
        std::snprintf(text, sizeof text, "%llu start %d 0x%08X", f, voice, static_cast<u32>(a));
        break;
    case SynOp::StopVoice:
        std::snprintf(text, sizeof text, "%llu stop %d", f, voice);
        break;
    case SynOp::SetVol:
        std::snprintf(text, sizeof text, "%llu vol %d %d %d", f, voice, a, b);
        break;
    case SynOp::SetPan:
        std::snprintf(text, sizeof text, "%llu pan %d %d", f, voice, a);
        break;
    case SynOp::SetPitch:
        // Nine significant digits tell every float apart.
        std::snprintf(text, sizeof text, "%llu pitch %d %.9g", f, voice, static_cast<double>(ratio));
        break;
    case SynOp::SetFXMix:
        std::snprintf(text, sizeof text, "%llu fxmix %d %d", f, voice, a);
        break;
    }
    return text;
}

std::string SynCall::traceText(u32 bank) const {
    char text[128];
    const long long f = static_cast<long long>(frame) - 1;
    switch (op) {
    case SynOp::AllocVoice:
        return "";
    case SynOp::StartVoice:
        std::snprintf(text, sizeof text, "%lld start %d 0x%x\n", f, voice, static_cast<u32>(a) - bank);
        break;
    case SynOp::StopVoice:
        std::snprintf(text, sizeof text, "%lld stop %d\n", f, voice);
        break;
    case SynOp::SetVol:
        std::snprintf(text, sizeof text, "%lld vol %d %d %d\n", f, voice, a, b);
        break;
    case SynOp::SetPan:
        std::snprintf(text, sizeof text, "%lld pan %d %d\n", f, voice, a);
        break;
    case SynOp::SetPitch:
        std::snprintf(text, sizeof text, "%lld pitch %d %.9g\n", f, voice, static_cast<double>(ratio));
        break;
    case SynOp::SetFXMix:
        std::snprintf(text, sizeof text, "%lld fxmix %d %d\n", f, voice, a);
        break;
    }
    return text;
}

std::vector<std::string> synthLogLines(const ALSynth &synth, u64 from) {
    std::vector<std::string> lines;
    for (const SynCall &call : synth.log)
        if (call.frame >= from)
            lines.push_back(call.str());
    return lines;
}

} // namespace ovi
