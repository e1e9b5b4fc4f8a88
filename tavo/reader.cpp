// The reader's cursor over the current list: every read of the file's contents is bounded here.
#include <cassert>
#include <cstdarg>

#include "tavo/bytes.h"
#include "tavo/tavo.h"

TavoReader::TavoReader(TavoTables &tables, const TavoReadOptions &opt, std::FILE *input, DumpOut &dump)
    : t(tables), rules(opt.rules), out(dump), err(opt.err), fp(input) {}

void TavoReader::error(const char *fmt, ...) {
    char line[512];
    std::va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    if (n < 0)
        return;
    messages += line;
    if (err) {
        std::fputs(line, err);
        std::fflush(err);
    }
}

void TavoReader::fatal() {
    throw TavoFatal{};
}

std::span<const std::uint8_t> TavoReader::begin_list(u32 size, const char *listname) {
    listname_ = listname;
    pos_ = 0;
    if (!replay_.empty()) {
        list_ = replay_.first(std::min<std::size_t>(size, replay_.size()));
        replay_ = {};
        return list_;
    }
    // Every byte is overwritten by the read, so the buffer is not cleared first.
    scratch_.reset(new std::uint8_t[size ? size : 1]);
    read_file_bytes(scratch_.get(), size);
    list_ = std::span<const std::uint8_t>(scratch_.get(), size);
    return list_;
}

void TavoReader::end_list(UnreadBytes &keep, bool parsed) {
    if (!parsed)
        keep.whole.assign(list_.begin(), list_.end());
    else if (pos_ < list_.size())
        keep.rest.assign(list_.begin() + std::ptrdiff_t(pos_), list_.end());
    end_list();
}

void TavoReader::end_list() {
    list_ = {};
    pos_ = 0;
    scratch_.reset();
}

void TavoReader::read_raw(u32 size, RawList &dst, const char *listname) {
    listname_ = listname;
    dst.resize(size);
    read_file_bytes(dst.data(), size);
}

void TavoReader::read_file_bytes(std::uint8_t *dst, std::size_t size) {
    if (size == 0)
        return;
    // The header check has matched every list size against the real file length, so a short read
    // means the file changed while it was being read.
    if (std::fread(dst, 1, size, fp) != size) {
        error("Input File Read Error\n");
        fatal();
    }
}

void TavoReader::need(std::uint64_t nbytes) {
    // The cursor never stands past the list's end: every move goes through this check first.
    assert(pos_ <= list_.size());
    if (nbytes <= remaining())
        return;
    std::uint64_t words = (nbytes + 3) / 4;
    checkoverrun(*this, u32(remaining()), words > 0xffffffffu ? 0xffffffffu : u32(words), listname_, list_);
    fatal(); // not reached: remaining bytes < 4 * words always fails the check
}

u32 TavoReader::word() {
    need(4);
    u32 w = be32(list_.data() + pos_);
    pos_ += 4;
    return w;
}

void TavoReader::fill_words(void *dst, std::size_t nbytes) {
    need(nbytes);
    load_words(dst, list_.data() + pos_, nbytes);
    pos_ += nbytes;
}

std::vector<u32> TavoReader::words(u32 n) {
    need(4 * std::uint64_t(n));
    std::vector<u32> v(n);
    const std::uint8_t *p = list_.data() + pos_;
    for (u32 i = 0; i < n; ++i)
        v[i] = be32(p + 4 * std::size_t(i));
    pos_ += 4 * std::size_t(n);
    return v;
}

std::vector<float> TavoReader::floats(u32 n) {
    need(4 * std::uint64_t(n));
    std::vector<float> v(n);
    const std::uint8_t *p = list_.data() + pos_;
    for (u32 i = 0; i < n; ++i)
        v[i] = word_as_float(be32(p + 4 * std::size_t(i)));
    pos_ += 4 * std::size_t(n);
    return v;
}

ExtBlock TavoReader::bytes(u32 n) {
    need(n);
    ExtBlock b(list_.begin() + std::ptrdiff_t(pos_), list_.begin() + std::ptrdiff_t(pos_ + n));
    pos_ += n;
    return b;
}

void TavoReader::skip(std::uint64_t n) {
    need(n);
    pos_ += std::size_t(n);
}
