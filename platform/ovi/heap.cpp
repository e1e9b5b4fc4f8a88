// The framework's audio heap: a bump allocator inside console memory that never frees.
#include "ovi/audio.h"
#include "ovi/memory.h"

#include <cstdio>

ALHeap vexAuHeap{};

extern "C" u32 alHeapDBAlloc(const u8 *file, s32 line, ALHeap *heap, s32 num, s32 size) {
    (void)file;
    (void)line;
    // Blocks are 16-byte aligned so that any record placed in them is aligned on the host too.
    u64 bytes =
        (static_cast<u64>(num < 0 ? 0 : num) * static_cast<u64>(size < 0 ? 0 : size) + 15u) & ~u64{15};
    u64 used = heap->cur - heap->base;
    if (num < 0 || size < 0 || used + bytes > heap->len) {
        char text[128];
        std::snprintf(text, sizeof text, "audio heap exhausted: %d x %d bytes requested, %u of %u bytes free",
                      num, size, static_cast<u32>(heap->len - used), heap->len);
        ovi::stop(text, heap->cur);
    }
    u32 address = heap->cur;
    heap->cur += static_cast<u32>(bytes);
    heap->count++;
    return address;
}
