// The raw geometry lists as bytes.
#include "tools/model/raw_lists.h"

#include <cassert>
#include <cstring>

#include "tavo/bytes.h"
#include "tools/model/tables_fill.h"

namespace model {

namespace {

void append(std::vector<std::uint8_t> &out, u32 w) {
    // The offset is taken before growing and the pointer after it, because resize may move the
    // storage.
    std::size_t at = out.size();
    out.resize(at + 4);
    put_be32(out.data() + at, w);
}

u32 checked32(std::uint64_t n) {
    // Exactly 0xffffffff still fits; the first value refused is 0x100000000.
    if (n > 0xffffffffu)
        throw TooLarge("a geometry list is larger than a scene file can hold (4 GB)");
    return static_cast<u32>(n);
}

} // namespace

u32 RawListBuilder::begin_group(u32 tag, const std::vector<u32> &header, int table) {
    assert(!open_ && (table == 0 || two_));
    std::vector<Group> &groups = groups_[table];
    u32 index = static_cast<u32>(groups.size());
    groups.push_back({{}, static_cast<u32>(4 + header.size())});
    // The pointer stays good only while no further group is added to this table, so each group has
    // to be ended before the next begins.
    open_ = &groups.back();
    // The two zeros hold the places of the header size and group size, which end_group fills in at
    // byte offsets 8 and 12.
    for (u32 w : {tag, index, 0u, 0u})
        append(open_->bytes, w);
    for (u32 w : header)
        append(open_->bytes, w);
    return index;
}

void RawListBuilder::word(u32 w) {
    assert(open_);
    append(open_->bytes, w);
}

void RawListBuilder::value(float f) {
    u32 w;
    // Copies the float's bit pattern unchanged, so it goes through word() in the same byte order
    // as the integers.
    std::memcpy(&w, &f, 4);
    word(w);
}

void RawListBuilder::reserve(std::size_t n) {
    assert(open_);
    open_->bytes.reserve(open_->bytes.size() + 4 * n);
}

void RawListBuilder::set_header_word(std::size_t index, u32 w) {
    assert(open_ && 4 + index < open_->header_words);
    // Skips the four framing words: index 0 lands at byte 16, index 1 at byte 20.
    put_be32(open_->bytes.data() + 4 * (4 + index), w);
}

// The group's header size and size words are known once its body is complete.
void RawListBuilder::end_group() {
    assert(open_);
    put_be32(open_->bytes.data() + 8, 4 * open_->header_words);
    put_be32(open_->bytes.data() + 12, checked32(open_->bytes.size()));
    open_ = nullptr;
}

// Call once per builder: the groups stay counted but lose their bytes here.
RawList RawListBuilder::finish() {
    assert(!open_);
    RawList out;
    if (empty())
        return out;
    const u32 header = two_ ? 28 : LIST_HEADER_SIZE;
    // For a one-table list with a single group of 2 further header words and 3 body words, the
    // group is 16 + 8 + 12 = 36 bytes and the total 24 + 4 + 36 = 64.
    std::uint64_t total = header;
    for (const auto &table : groups_)
        for (const Group &g : table)
            total += 4 + g.bytes.size();
    out.reserve(checked32(total));
    append(out, tag_);
    append(out, header);
    append(out, checked32(total));
    append(out, static_cast<u32>(groups_[0].size()));
    if (two_)
        append(out, static_cast<u32>(groups_[1].size()));
    append(out, 0); // maker block length
    append(out, 0); // user block length
    // Sizes go out in the same table and group order as the bodies below, so the n-th size belongs
    // to the n-th group.
    for (const auto &table : groups_)
        for (const Group &g : table)
            append(out, static_cast<u32>(g.bytes.size()));
    for (auto &table : groups_)
        for (Group &g : table) {
            out.insert(out.end(), g.bytes.begin(), g.bytes.end());
            g.bytes = {};
        }
    return out;
}

} // namespace model
