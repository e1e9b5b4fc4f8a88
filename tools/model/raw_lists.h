// Building the raw geometry lists (vertex, triangle, colour, normal-vector, texture-coordinate) as the
// bytes the scene file carries: a list header, the group size table(s), then the groups, each a tag,
// its own index, its header size and its size, its further header words and its body.
#pragma once

#include <cstdint>
#include <vector>

#include "tavo/tables.h"

namespace model {

// Tags of the raw lists and their groups. Per-vertex colour and normal groups carry sub-kind 0x80,
// and a triangle the triangle group's tag plus one.
inline constexpr u32 VTX_LIST_TAG = 0x00040000, VTX_GROUP_TAG = 0x00040100;
inline constexpr u32 COLOR_LIST_TAG = 0x00050000, COLOR_GROUP_TAG = 0x00050100;
inline constexpr u32 VECTOR_LIST_TAG = 0x00060000, VECTOR_GROUP_TAG = 0x00060100;
inline constexpr u32 ST_LIST_TAG = 0x00070000, ST_GROUP_TAG = 0x00070100;
inline constexpr u32 TRI_LIST_TAG = 0x00080000, TRI_GROUP_TAG = 0x00080100, TRI_TAG = 0x00080101;
inline constexpr u32 PER_VERTEX_SUB_KIND = 0x80;
inline constexpr u32 TRI_RECORD_SIZE = 76;

// One raw list under construction. The colour and normal-vector lists have two group tables
// (per-triangle groups first, then per-vertex groups) and a 28-byte header.
class RawListBuilder {
public:
    RawListBuilder(u32 list_tag, bool two_tables) : tag_(list_tag), two_(two_tables) {}

    // Starts a group of `table` (1: the per-vertex table of a two-table list) with its header
    // words after the four framing words; returns the group's number in its table.
    u32 begin_group(u32 tag, const std::vector<u32> &header, int table = 0);
    void word(u32 w);
    void value(float f);
    // Room for n more body words of the open group (large groups grow once).
    void reserve(std::size_t n);
    // Sets a header word of the open group (0: the first word after the four framing words),
    // for counts known only when its body is complete.
    void set_header_word(std::size_t index, u32 w);
    void end_group();

    bool empty() const { return groups_[0].empty() && groups_[1].empty(); }
    // The list's bytes; empty when it has no group (absent from the file).
    RawList finish();

private:
    struct Group {
        std::vector<std::uint8_t> bytes;
        u32 header_words;
    };
    u32 tag_;
    bool two_;
    std::vector<Group> groups_[2];
    Group *open_ = nullptr;
};

} // namespace model
