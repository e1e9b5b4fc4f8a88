/*
 * Turns a level field name and a text value into a change in one of an object's two level arrays.
 * set_lod_field drives the rest: parse_lod_field picks the array and level, find_lod_levels gives
 * pointers straight into the tables with a bounded count, and the value is parsed before anything
 * is touched. keep_lod_levels has to come before the write, so that the undo step gets the old
 * values.
 */
#include "tavo/edit/lod.h"

#include "tavo/edit/history.h"
#include "tavo/edit/kinds.h"
#include "tavo/edit/value_text.h"
#include "tavo/tables.h"

#include <algorithm>
#include <bit>
#include <charconv>

LodLevels find_lod_levels(u32 obj, std::string &reason) {
    RecordWords rec = find_record(kind_of(TavoKindId::obj), obj, reason);
    if (!rec.words)
        return {};
    Obj_area &o = tavo_tables.obj[obj];
    std::size_t held = std::min(o.obj_lod_dist.size(), o.obj_lod_link.size());
    // With obj_lod_num 5, three distances and four links held, count is 3, so both pointers can be
    // indexed below count.
    return {o.obj_lod_dist.data(), o.obj_lod_link.data(), u32(std::min<std::size_t>(o.h.obj_lod_num, held))};
}

void keep_lod_levels(u32 obj) {
    if (obj >= tavo_tables.obj.size())
        return;
    history::touch(tavo_tables.obj[obj].obj_lod_dist);
    history::touch(tavo_tables.obj[obj].obj_lod_link);
}

bool parse_lod_field(std::string_view name, bool &dist, u32 &level) {
    constexpr std::string_view distWord = "lod_dist", linkWord = "lod_link";
    if (name.starts_with(distWord))
        dist = true;
    else if (name.starts_with(linkWord))
        dist = false;
    else
        return false;
    // Both words are eight characters long, so one cut serves either.
    std::string_view digits = name.substr(distWord.size());
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), level, 10);
    // The digits must reach the end of the name: "lod_dist3x" stops at the x and is no level
    // field.
    return !digits.empty() && ec == std::errc() && end == digits.data() + digits.size();
}

std::string set_lod_field(u32 obj, std::string_view field, std::string_view value) {
    bool dist = false;
    u32 level = 0;
    if (!parse_lod_field(field, dist, level))
        return "\"" + std::string(field) + "\" is not a level field (lod_distN or lod_linkN)";
    std::string reason;
    LodLevels levels = find_lod_levels(obj, reason);
    if (!reason.empty())
        return reason;
    if (level >= levels.count)
        return "obj_" + std::to_string(obj) + " has " + std::to_string(levels.count) +
               " levels of detail, no level " + std::to_string(level);
    u32 word = 0;
    if (!(dist ? parse_float(value, word, reason) : parse_word(value, 0, word, reason)))
        return std::string(field) + ": " + reason;
    keep_lod_levels(obj);
    if (dist)
        levels.dist[level] = std::bit_cast<float>(word);
    else
        levels.link[level] = word;
    return {};
}
