// Setting up a fresh console, the television standard and the data-cache write-back.
#include "ovi/audio.h"
#include "ovi/memory.h"
#include "ovi/os.h"

#include <cstdio>
#include <new>

u32 osTvType = 1;

namespace ovi {

namespace detail {
extern u32 dataStart;
extern u32 dataNext;
} // namespace detail

namespace {
u32 writebacks = 0;

// The arena is over-aligned so that records the library keeps in it (channel records) are aligned
// for host access as well.
constexpr std::align_val_t kArenaAlign{16};

void freeArena() {
    if (detail::arena)
        ::operator delete[](detail::arena, kArenaAlign);
    detail::arena = nullptr;
    detail::arenaSize = 0;
}
} // namespace

u32 cacheWritebacks() {
    return writebacks;
}

void consoleReset(const ConsoleSetup &setup) {
    if (setup.heapBytes > setup.memoryBytes || setup.memoryBytes > 0x7FFFFFF0u) {
        char text[96];
        std::snprintf(text, sizeof text, "console set-up: heap of %u bytes in memory of %u bytes",
                      setup.heapBytes, setup.memoryBytes);
        stop(text);
    }
    if (setup.memoryBytes != detail::arenaSize) {
        freeArena();
        detail::arena = static_cast<u8 *>(::operator new[](setup.memoryBytes, kArenaAlign));
        detail::arenaSize = setup.memoryBytes;
    }
    std::memset(detail::arena, 0, setup.memoryBytes);
    u32 heapLen = setup.heapBytes & ~15u;
    vexAuHeap = ALHeap{kMemoryBase, kMemoryBase, heapLen, 0};
    detail::dataStart = detail::dataNext = kMemoryBase + heapLen;
    synthReset(auGlobal);
    osTvType = setup.tvType;
    writebacks = 0;
}

} // namespace ovi

// Host memory has no separate cache; the call is counted so tests can see that it was made.
extern "C" void osWritebackDCacheAll() {
    ++ovi::writebacks;
}
