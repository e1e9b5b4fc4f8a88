// Buffered text output of the dump. A scene dump is mostly short formatted lines; collecting them in
// one buffer and writing it in large blocks keeps the dump fast on big files.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "tavo/records.h"

class DumpOut {
public:
    // fp == nullptr discards everything (a read without a dump). `links`, when given, receives
    // the link lines alone (see link()), with or without the dump.
    explicit DumpOut(std::FILE *fp, std::FILE *links = nullptr) : fp_(fp), links_(links) {}
    ~DumpOut() { flush(); }
    DumpOut(const DumpOut &) = delete;
    DumpOut &operator=(const DumpOut &) = delete;

    bool enabled() const { return fp_ != nullptr; }
    // Whether link() writes anywhere.
    bool wants_links() const { return fp_ || links_; }
    // True once a write to the stream failed.
    bool failed() const { return failed_; }

    void printf(const char *fmt, ...) __attribute__((format(printf, 2, 3)));
    void put(std::string_view s);
    void put(char c) {
        if (!fp_)
            return;
        if (len_ == sizeof buf_)
            flush();
        buf_[len_++] = c;
    }
    // The same text as printf "%0#10x": 0x-prefixed eight digits, but ten zeros for 0.
    void hex10(u32 v);
    // The same text as printf "%0#4x" of a byte: "0x" and two digits, but "0000" for 0.
    void hex4(std::uint8_t v);
    // The same text as printf "%8d" of the word taken as a signed int.
    void dec8(u32 v);
    // A link line: the four tokens (parent, child, parent label, child label) after "@@@@ " in
    // the dump, and without that marker on the link stream.
    void link(std::string_view parent, std::string_view child, std::string_view parentLabel,
              std::string_view childLabel);
    // Hands the buffered text to the stream.
    void flush();

private:
    char *room(std::size_t n);

    std::FILE *fp_;
    std::FILE *links_;
    bool failed_ = false;
    std::size_t len_ = 0;
    char buf_[1 << 16];
};
