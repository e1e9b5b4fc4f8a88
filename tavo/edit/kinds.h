// The kinds of records a graph node can stand for: the kind word of node names, the record tag, the
// table that holds the records and the fields of each record's fixed part. One table, read by node
// name decoding, the node dialogs and tavoedit, so a kind is described in one place.
#pragma once

#include "tavo/records.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

enum class TavoKindId { scene, obj, shape, part, mat, tex, anim, cam, light, env };

// How a field's word is shown and read back.
enum class ValueKind {
    hex, // "%x", read in base 16
    dec, // "%d", read in base 0
    flt, // "%g", read as a float
};

// Why a field is not editable as a plain value; `none` means it is.
enum class FieldRole {
    value,  // editable
    tag,    // record tag
    own,    // the record's own index
    size,   // a size of the record
    count,  // a number of array entries or records
    link,   // a link to another record (link editing owns these)
    name,   // the name index (renamed through the name list)
    ext,    // an extension block's length
    layout, // a word that decides the layout of what follows (record type of lights, animations...)
};

struct TavoField {
    const char *name;
    u32 offset; // bytes from the start of the fixed part
    ValueKind kind;
    FieldRole role;
    bool editable() const { return role == FieldRole::value; }
};

struct TavoKind {
    const char *word; // kind word of node names ("obj")
    u32 tag;          // node kind tag: the record tag (the scene header's for the scene)
    TavoKindId id;
    const char *title; // the kind's title in its dialog ("Obj")
    std::span<const TavoField> fields;
    const TavoField *field(std::string_view name) const;
    // The field holding the record's name index.
    const TavoField *nameField() const;
};

std::span<const TavoKind> tavo_kinds();
const TavoKind *kind_of_word(std::string_view word);
const TavoKind *kind_of_tag(u32 tag);
const TavoKind &kind_of(TavoKindId id);

// A record's fixed part in the current tables, as words.
struct RecordWords {
    u32 *words = nullptr;
    std::size_t count = 0;
    u32 &at(const TavoField &f) const { return words[f.offset / 4]; }
};

// Finds record `index` of `kind` in the current tables. Refuses (empty result, `reason` set) an
// index beyond the table's real size and a record of a list the reader kept as raw bytes, whose
// changes the writer would not save.
RecordWords find_record(const TavoKind &kind, u32 index, std::string &reason);
