// Big-endian words of the scene file <-> host-order records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tavo/records.h"

inline u32 be32(const std::uint8_t *p) {
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

inline void put_be32(std::uint8_t *p, u32 v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

inline float word_as_float(u32 w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

// Fills nbytes (a multiple of 4) of a word record from file bytes. A float field is moved as its bit
// pattern, so no value is ever converted.
inline void load_words(void *dst, const std::uint8_t *src, std::size_t nbytes) {
    auto *d = static_cast<std::uint8_t *>(dst);
    for (std::size_t i = 0; i + 4 <= nbytes; i += 4) {
        u32 w = be32(src + i);
        std::memcpy(d + i, &w, 4);
    }
}

// Writes nbytes (a multiple of 4) of a word record as file bytes.
inline void store_words(std::uint8_t *dst, const void *src, std::size_t nbytes) {
    const auto *s = static_cast<const std::uint8_t *>(src);
    for (std::size_t i = 0; i + 4 <= nbytes; i += 4) {
        u32 w;
        std::memcpy(&w, s + i, 4);
        put_be32(dst + i, w);
    }
}

template <class T> inline void load_record(T &rec, const std::uint8_t *src) {
    static_assert(is_word_record<T>);
    load_words(&rec, src, sizeof(T));
}

template <class T> inline void store_record(std::uint8_t *dst, const T &rec) {
    static_assert(is_word_record<T>);
    store_words(dst, &rec, sizeof(T));
}
