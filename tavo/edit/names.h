// The name list: the texts that records refer to by name index. Renaming keeps every size field of
// the file right, so the written file reads back without warnings.
#pragma once

#include "tavo/records.h"

#include <string>
#include <string_view>
#include <vector>

// Longest name accepted; longer ones are refused (the dialogs' packing limit of old).
inline constexpr std::size_t name_length_max = 400;

// Packs `name` into whole words of text bytes (zero-padded; a name of 4, 8, ... characters has no
// terminating zero). Every blank of the name becomes "_" (in `name` too). Returns the number of
// words; an empty name has none.
int set_name_string(std::string &name, std::vector<char> &words);

// The text of name record `index` (empty, and false, when there is no such record). Traces
// "index = %d" on standard output.
bool get_name_string(std::string &dst, u32 index);
// The same without the trace.
bool name_text(std::string &dst, u32 index);
// The name-list text of the record a graph node stands for ("obj_3": object 3's name), without a
// trace; empty when the node stands for no record, the record has no name or its name is empty.
std::string record_name_of_node(std::string_view node);

// Appends a new, empty record of `tag` to the tables and returns its index; only name records
// (NAME_TAG) are handled: any other tag, or a name list the reader kept as raw bytes or whose
// tables disagree with its count, returns 0xFFFFFFFF and adds nothing. A file without a name list
// gets the list's header first, counted in the file size.
u32 addTavoNode(u32 tag);

// Stores `name` as the text of name record `index` (a new record when `index` is 0xFFFFFFFF) and
// sets `index` to the record now holding it; blanks of `name` become "_" as stored. Every size changes by the
// real byte difference of the text, and the record's name_size becomes its header plus the new words. Returns
// an empty string when done, else the reason it refused (the tables are then unchanged).
std::string set_node_name(std::string &name, u32 &index);
