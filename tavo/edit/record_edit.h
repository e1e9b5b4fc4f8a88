// Naming a record and setting its fields by name: the edits that tavoedit applies, on the same
// table operations as the editor's dialogs.
#pragma once

#include "tavo/edit/kinds.h"

#include <string>
#include <string_view>

struct NodeRef {
    const TavoKind *kind = nullptr;
    u32 index = 0;
};

// Decodes a node name as the editor shows it ("obj_3", "scene_0"): a known kind word, an
// underscore and a decimal index. Returns the reason when the name stands for no record.
std::string parse_node(std::string_view name, NodeRef &node);

// Gives the record `node` the name `text`. Empty string when done, else the reason it refused.
std::string rename_record(const NodeRef &node, const std::string &text);

// Sets the field named `field` (as in the file layout) of the record to `value`, read as the
// dialogs read text: a whole number in base 0 for word fields, a float for float fields. An
// object's levels of detail are its fields lod_distN and lod_linkN (N from 0). Tags, own
// indices, sizes, counts, links, name indices and extension lengths are refused.
std::string set_record_field(const NodeRef &node, std::string_view field, std::string_view value);
