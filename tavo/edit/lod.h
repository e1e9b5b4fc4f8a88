// An object's levels of detail: for each level the distance up to which it holds and the object
// shown there, kept in two arrays after the object's fixed part. The level-of-detail dialog and
// tavoedit's fields lod_distN and lod_linkN change them through here.
#pragma once

#include "tavo/records.h"

#include <string>
#include <string_view>

struct LodLevels {
    float *dist = nullptr;
    u32 *link = nullptr;
    u32 count = 0; // levels that may be read and written
};

// The levels of object `obj` that can be changed: the smaller of obj_lod_num and the arrays the
// reader holds (a damaged object may claim more levels than it has). Refuses as find_record does.
LodLevels find_lod_levels(u32 obj, std::string &reason);

// Keeps the levels of object `obj` in an open undo step, before they are changed.
void keep_lod_levels(u32 obj);

// Reads a level field name, "lod_dist3" or "lod_link0". False when `name` is none.
bool parse_lod_field(std::string_view name, bool &dist, u32 &level);

// Sets one level's distance (a float) or linked object (a whole number in base 0) of object `obj`.
// Empty string when done, else the reason it refused; a level the object does not have is refused.
std::string set_lod_field(u32 obj, std::string_view field, std::string_view value);
