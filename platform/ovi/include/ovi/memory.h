// Console memory on the host: one byte arena addressed by 32-bit console addresses.
//
// The arena starts at console address 0x80000000 (kMemoryBase), so no valid address is below 1024
// and none has 0xFF as its top byte. Every multi-byte value in it is big-endian, as on the console;
// the accessors below convert on every load and store, so code that goes through them behaves the
// same on a little-endian and a big-endian host.
//
// Every access is bounds-checked. An access outside the arena (or a data error reported with
// ovi::stop) ends in one place, ovi::stop: programs print one message and exit with status 1; tests
// and fuzzers switch to StopAction::Throw and catch ovi::ConsoleError instead.
#pragma once

#include "ovi/types.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

namespace ovi {

constexpr u32 kMemoryBase = 0x80000000u;

// A stop of the console model: an access outside memory or data that breaks a format.
class ConsoleError : public std::runtime_error {
public:
    ConsoleError(const std::string &message, u32 address) : std::runtime_error(message), address_(address) {}
    // The console address the problem lies at (0 when the problem has no address).
    u32 address() const { return address_; }

private:
    u32 address_;
};

enum class StopAction {
    Exit,  // print "ovi: <message>" on standard error and exit with status 1 (the default)
    Throw, // throw ConsoleError (tests, fuzzers)
};
void setStopAction(StopAction action);
StopAction stopAction();

// Ends the current job with a message; never returns.
[[noreturn]] void stop(const std::string &message, u32 address = 0);
// The stop of a bounds check: names the access and the address.
[[noreturn]] void memoryFault(u32 address, u32 size, bool write);

namespace detail {
extern u8 *arena;
extern u32 arenaSize;
} // namespace detail

// Size of console memory in bytes, and whether [address, address + size) lies inside it.
inline u32 memorySize() {
    return detail::arenaSize;
}
inline bool inMemory(u32 address, u32 size) {
    u32 offset = address - kMemoryBase;
    return size <= detail::arenaSize && offset <= detail::arenaSize - size;
}

// Host pointer to size bytes at a console address, checked once for the whole range. The arena never
// moves between resets, so the pointer stays valid until the next ovi::consoleReset.
inline u8 *hostPtr(u32 address, u32 size, bool write = false) {
    if (!inMemory(address, size))
        memoryFault(address, size, write);
    return detail::arena + (address - kMemoryBase);
}

// Console address of a host pointer into the arena (the inverse of hostPtr).
inline u32 consoleAddress(const void *host) {
    return kMemoryBase + static_cast<u32>(static_cast<const u8 *>(host) - detail::arena);
}

namespace detail {
template <typename T> inline T toBig(T v) {
    if constexpr (std::endian::native == std::endian::little) {
        if constexpr (sizeof(T) == 2)
            return static_cast<T>(__builtin_bswap16(v));
        else
            return static_cast<T>(__builtin_bswap32(v));
    }
    return v;
}
} // namespace detail

inline u8 rd8(u32 a) {
    return *hostPtr(a, 1);
}
inline u16 rd16(u32 a) {
    u16 v;
    std::memcpy(&v, hostPtr(a, 2), 2);
    return detail::toBig(v);
}
inline u32 rd32(u32 a) {
    u32 v;
    std::memcpy(&v, hostPtr(a, 4), 4);
    return detail::toBig(v);
}
inline f32 rdf(u32 a) {
    return std::bit_cast<f32>(rd32(a));
}

inline void wr8(u32 a, u8 v) {
    *hostPtr(a, 1, true) = v;
}
inline void wr16(u32 a, u16 v) {
    v = detail::toBig(v);
    std::memcpy(hostPtr(a, 2, true), &v, 2);
}
inline void wr32(u32 a, u32 v) {
    v = detail::toBig(v);
    std::memcpy(hostPtr(a, 4, true), &v, 4);
}
inline void wrf(u32 a, f32 v) {
    wr32(a, std::bit_cast<u32>(v));
}

// Copies size bytes into console memory at a 4-byte-aligned address.
void loadBufferAt(u32 address, const void *data, u32 size);
// Copies size bytes into the data area (after the audio heap) at the next free 4-byte-aligned
// address and returns that address. Blocks loaded one after another never overlap.
u32 loadBuffer(const void *data, u32 size);
// Reads a whole file into the data area like loadBuffer; stops with a message naming the file when
// it cannot be read or does not fit.
u32 loadFile(const std::string &path);
// Reserves size zeroed bytes in the data area (4-byte aligned) and returns their address.
u32 reserveData(u32 size);

} // namespace ovi
