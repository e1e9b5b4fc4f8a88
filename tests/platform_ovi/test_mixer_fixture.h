// Shared set-up of the mixer tests: waves and voices in console memory, rendering, measuring.
#pragma once

#include "ovi/adpcm.h"
#include "ovi/audio.h"
#include "ovi/memory.h"
#include "ovi/mixer.h"
#include "ovi/os.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace mixtest {

struct Loop {
    u32 start, end, count;
};

class MixerTest : public ::testing::Test {
public:
    void SetUp() override {
        ovi::setStopAction(ovi::StopAction::Throw);
        ovi::ConsoleSetup setup;
        setup.memoryBytes = 4u << 20;
        setup.heapBytes = 64u << 10;
        ovi::consoleReset(setup);
    }

    // A wave record (and its loop record) for 16-bit samples, placed in console memory.
    static u32 pcmWave(const std::vector<s16> &pcm, const Loop *loop = nullptr, u32 rate = 0) {
        std::vector<u8> bytes;
        for (s16 v : pcm) {
            bytes.push_back(static_cast<u8>(static_cast<u16>(v) >> 8));
            bytes.push_back(static_cast<u8>(v));
        }
        return record(ovi::loadBuffer(bytes.data(), static_cast<u32>(bytes.size())),
                      static_cast<u32>(bytes.size()), ovi::kWavePcm16, loop, 0, rate);
    }
    static u32 adpcmWave(const std::vector<s16> &pcm, const Loop *loop = nullptr) {
        ovi::adpcm::Codebook book = ovi::adpcm::makeCodebook(pcm);
        std::vector<u8> frames = ovi::adpcm::encode(pcm, book);
        std::vector<u8> cb = ovi::adpcm::codebookBytes(book);
        u32 codebook = ovi::loadBuffer(cb.data(), static_cast<u32>(cb.size()));
        return record(ovi::loadBuffer(frames.data(), static_cast<u32>(frames.size())),
                      static_cast<u32>(frames.size()), ovi::kWaveAdpcm, loop, codebook, 0);
    }
    static u32 record(u32 samples, u32 length, u8 kind, const Loop *loop, u32 codebook, u32 rate) {
        u32 loopAt = 0;
        if (loop) {
            loopAt = ovi::reserveData(ovi::kLoopRecordSize);
            ovi::wr32(loopAt + ovi::kLoopStart, loop->start);
            ovi::wr32(loopAt + ovi::kLoopEnd, loop->end);
            ovi::wr32(loopAt + ovi::kLoopCount, loop->count);
        }
        u32 r = ovi::reserveData(ovi::kWaveRecordSize);
        ovi::wr32(r + ovi::kWaveSamples, samples);
        ovi::wr32(r + ovi::kWaveLength, length);
        ovi::wr8(r + ovi::kWaveKind, kind);
        ovi::wr8(r + ovi::kWavePatched, 1);
        ovi::wr32(r + ovi::kWaveLoop, loopAt);
        ovi::wr32(r + ovi::kWaveCodebook, codebook);
        ovi::wr32(r + ovi::kWaveRate, rate);
        return r;
    }
    // A sine at `hz` recorded at `rate`; whole periods loop without a seam.
    static std::vector<s16> sine(double hz, u32 samples, double rate = 32000, double amplitude = 16000) {
        std::vector<s16> pcm(samples);
        for (u32 n = 0; n < samples; n++)
            pcm[n] =
                static_cast<s16>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * n / rate)));
        return pcm;
    }

    static u32 voice() {
        u32 v = alHeapDBAlloc(nullptr, 0, &vexAuHeap, 1, sizeof(ALVoice));
        ALVoiceConfig config{1, 0, 0};
        alSynAllocVoice(&auGlobal, v, &config);
        return v;
    }
    // A voice playing `wave` at full volume (no ramp), pan and ratio as given.
    static u32 play(u32 wave, f32 ratio = 1.0f, u8 pan = 0, s16 volume = 0x7FFF) {
        u32 v = voice();
        alSynStartVoice(&auGlobal, v, wave);
        alSynSetPitch(&auGlobal, v, ratio);
        alSynSetPan(&auGlobal, v, pan);
        alSynSetVol(&auGlobal, v, volume, 0);
        return v;
    }

    static std::vector<f32> render(u32 frames) {
        std::vector<f32> out(2 * static_cast<size_t>(frames));
        ovi::synthRender(auGlobal, out.data(), frames);
        return out;
    }
    static std::vector<f32> channel(const std::vector<f32> &stereo, int side) {
        std::vector<f32> out;
        for (size_t i = side; i < stereo.size(); i += 2)
            out.push_back(stereo[i]);
        return out;
    }
    static double energy(const std::vector<f32> &x, size_t from = 0, size_t to = ~size_t{0}) {
        double e = 0;
        for (size_t i = from; i < std::min(to, x.size()); i++)
            e += double(x[i]) * x[i];
        return e;
    }
};

} // namespace mixtest
