// The kinds of records a graph node can stand for: the kind word of node names, the record tag, the
// table that holds the records and the fields of each record's fixed part. One table, read by node
// name decoding, the node dialogs and tavoedit, so a kind is described in one place.
#pragma once

#include "tavo/records.h"

#include <cstddef>
#include <cstdint>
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

struct TavoTables;

// Where a kind's records are in a set of tables.
struct TavoKindRecords {
    // Records an edit may name: those read, each with its entry in the list's item size table (a
    // list read only in part keeps fewer records than its count says). The scene has one header
    // when the file has a scene list.
    std::size_t (*count)(const TavoTables &);
    // The list as read, kept when its reading stopped at damage; the writer then writes those
    // bytes, so a change to its records would be lost at Save.
    const UnreadBytes &(*unread)(const TavoTables &);
    // The fixed part of a record below count, as words.
    u32 *(*words)(TavoTables &, u32 index);
    std::size_t word_count;
};

struct TavoKind {
    const char *word; // kind word of node names ("obj")
    u32 tag;          // node kind tag: the record tag (the scene header's for the scene)
    TavoKindId id;
    const char *title; // the kind's title in its dialog ("Obj")
    const char *noun;  // the kind in messages ("object")
    std::span<const TavoField> fields;
    TavoKindRecords records;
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

// Records of the kind that an edit may name in the current tables (TavoKindRecords::count).
std::size_t record_count(const TavoKind &kind);
// True when the kind's list was kept as the bytes read (TavoKindRecords::unread).
bool list_kept_raw(const TavoKind &kind);

// Finds record `index` of `kind` in the current tables. Refuses (empty result, `reason` set) an
// index beyond the table's real size and a record of a list the reader kept as raw bytes, whose
// changes the writer would not save.
RecordWords find_record(const TavoKind &kind, u32 index, std::string &reason);
