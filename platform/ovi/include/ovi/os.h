// The console's system services used by the sequencer, and the host's set-up of the whole console.
#pragma once

#include "ovi/types.h"

// Television standard: 0 for the 50 Hz standard, other values for 60 Hz.
extern u32 osTvType;

extern "C" void osWritebackDCacheAll();

namespace ovi {

// Number of osWritebackDCacheAll calls since the last consoleReset.
u32 cacheWritebacks();

// The console's memory: no block the game loads can be larger.
constexpr u32 kConsoleMemoryBytes = 8u << 20;

struct ConsoleSetup {
    u32 memoryBytes = kConsoleMemoryBytes; // console memory size
    u32 heapBytes = 1u << 20;   // audio heap at the start of memory; the data area follows it
    u32 tvType = 1;             // value of osTvType
};

// Starts a fresh console: zeroed memory, the audio heap at 0x80000000, an empty synthesizer
// (auGlobal), osTvType, an empty data area, and the cache write-back count at 0.
void consoleReset(const ConsoleSetup &setup = {});

} // namespace ovi
