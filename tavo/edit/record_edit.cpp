/*
 * Applies edits given as text to a single record. parse_node turns a name into the NodeRef that
 * the other two functions take, and they rely on its kind being set. Each then has find_record
 * locate the record's words and writes one word there, after telling history. Failures come back
 * as a sentence and success as an empty string, with the checks placed ahead of the write.
 */
#include "tavo/edit/record_edit.h"

#include "tavo/edit/history.h"
#include "tavo/edit/lod.h"
#include "tavo/edit/names.h"
#include "tavo/edit/value_text.h"

#include <charconv>

namespace {

// A null result means the field may be set freely. The other roles are words that other data
// depends on, so each gets the reason that completes "field ...".
const char *role_refusal(FieldRole role) {
    switch (role) {
    case FieldRole::value:
        return nullptr;
    case FieldRole::tag:
        return "is the record's tag";
    case FieldRole::own:
        return "is the record's own index";
    case FieldRole::size:
        return "is a size, kept by the edits that change it";
    case FieldRole::count:
        return "is a count, kept by the edits that change it";
    case FieldRole::link:
        return "is a link; links are changed with link, unlink and relink";
    case FieldRole::name:
        return "is the name index; names are changed with rename";
    case FieldRole::ext:
        return "is an extension block's length";
    case FieldRole::layout:
        return "decides the layout of the record's data and cannot be set alone";
    }
    return "cannot be set";
}

} // namespace

std::string parse_node(std::string_view name, NodeRef &node) {
    std::size_t underscore = name.find('_');
    if (underscore == std::string_view::npos)
        return "\"" + std::string(name) + "\" is not a node name (kind_index, as obj_3)";
    node.kind = kind_of_word(name.substr(0, underscore));
    if (!node.kind)
        return "\"" + std::string(name.substr(0, underscore)) + "\" is not a kind of record";
    std::string_view digits = name.substr(underscore + 1);
    // The number must fill the rest of the name, so "obj_3x" and "obj_" are refused. Whether
    // record 3 exists is left to find_record.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), node.index, 10);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return "\"" + std::string(digits) + "\" is not a record index";
    return {};
}

std::string rename_record(const NodeRef &node, const std::string &text) {
    std::string reason;
    RecordWords rec = find_record(*node.kind, node.index, reason);
    if (!rec.words)
        return reason;
    u32 &name_index = rec.at(*node.kind->nameField());
    u32 index = name_index;
    // set_node_name replaces blanks in the string it is given, so it works on a copy and the
    // caller's text stays as it was.
    std::string name = text;
    if (std::string refusal = set_node_name(name, index); !refusal.empty())
        return refusal;
    history::touch(name_index);
    // The index differs from the old one only when the record had none (0xFFFFFFFF) and a new name
    // record was appended.
    name_index = index;
    return {};
}

std::string set_record_field(const NodeRef &node, std::string_view field, std::string_view value) {
    bool dist = false;
    u32 level = 0;
    // An object's levels of detail live in arrays beside its fixed part, one field name per level.
    if (node.kind->id == TavoKindId::obj && parse_lod_field(field, dist, level))
        return set_lod_field(node.index, field, value);
    const TavoField *f = node.kind->field(field);
    if (!f)
        return std::string(node.kind->word) + " records have no field " + std::string(field);
    if (const char *why = role_refusal(f->role))
        return std::string(field) + " " + why;
    std::string reason;
    RecordWords rec = find_record(*node.kind, node.index, reason);
    if (!rec.words)
        return reason;
    u32 word = 0;
    // Both parsers deliver a 32-bit word, a float as its bit pattern, so one assignment below
    // serves either kind.
    bool read =
        f->kind == ValueKind::flt ? parse_float(value, word, reason) : parse_word(value, 0, word, reason);
    if (!read)
        return std::string(field) + ": " + reason;
    history::touch(rec.at(*f));
    rec.at(*f) = word;
    return {};
}
