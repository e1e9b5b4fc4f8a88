// Console memory: the arena, its bounds-check stop, and loading of data blocks.
#include "ovi/memory.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace ovi {

namespace detail {
u8 *arena = nullptr;
u32 arenaSize = 0;
u32 dataStart = 0; // first address of the data area (after the audio heap)
// Stays a multiple of 4: consoleReset starts it after a heap length rounded down to 16, and
// reserveData rounds up each advance.
u32 dataNext = 0;  // next free address of the data area
} // namespace detail

namespace {
StopAction currentAction = StopAction::Exit;

// Rounds up to a multiple of 4: 5 becomes 8, while 8 stays 8.
u32 alignUp(u32 value) {
    return (value + 3u) & ~3u;
}
} // namespace

void setStopAction(StopAction action) {
    currentAction = action;
}
StopAction stopAction() {
    return currentAction;
}

void stop(const std::string &message, u32 address) {
    // Both paths leave the function, as [[noreturn]] demands; only the throw unwinds the callers'
    // stack.
    if (currentAction == StopAction::Throw)
        throw ConsoleError(message, address);
    std::fprintf(stderr, "ovi: %s\n", message.c_str());
    std::exit(1);
}

void memoryFault(u32 address, u32 size, bool write) {
    char text[160];
    // Last valid address, inclusive: 0x807FFFFF for an 8 MiB arena.
    u32 end = kMemoryBase + detail::arenaSize - 1;
    std::snprintf(text, sizeof text,
                  "%u-byte %s at address 0x%08X lies outside console memory (0x%08X..0x%08X)", size,
                  write ? "write" : "read", address, kMemoryBase, end);
    stop(text, address);
}

void loadBufferAt(u32 address, const void *data, u32 size) {
    if (address % 4 != 0) {
        char text[96];
        std::snprintf(text, sizeof text, "load address 0x%08X is not 4-byte aligned", address);
        stop(text, address);
    }
    // An empty vector may pass a null data pointer, which memcpy must not get even for zero bytes.
    if (size == 0)
        return;
    std::memcpy(hostPtr(address, size, true), data, size);
}

u32 reserveData(u32 size) {
    u32 address = detail::dataNext;
    // Tested before anything changes, so after a thrown ConsoleError the data area is as it was.
    if (!inMemory(address, size)) {
        char text[96];
        std::snprintf(text, sizeof text, "%u bytes do not fit in the data area at 0x%08X", size, address);
        stop(text, address);
    }
    std::memset(hostPtr(address, size, true), 0, size);
    // Reserving 5 bytes at 0x80100000 moves the next address to 0x80100008, keeping the alignment
    // loadBufferAt insists on.
    detail::dataNext = alignUp(address + size);
    return address;
}

u32 loadBuffer(const void *data, u32 size) {
    u32 address = reserveData(size);
    loadBufferAt(address, data, size);
    return address;
}

u32 loadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        stop(path + ": cannot open file");
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        stop(path + ": read error");
    // Compared at full width, before the cast to u32 below could cut a size of 4 GiB or more down
    // to a small one.
    if (bytes.size() > memorySize())
        stop(path + ": file is larger than console memory");
    return loadBuffer(bytes.data(), static_cast<u32>(bytes.size()));
}

} // namespace ovi
