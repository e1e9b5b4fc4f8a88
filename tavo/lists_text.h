// Pieces of dump lines built without printf. The object, shape, part, material, texture, animation and
// name dumps are most of a large scene's dump text, so their fixed formats are written straight into
// the dump buffer; each helper names the printf format whose text it reproduces exactly.
#pragma once

#include <string_view>

#include "tavo/dump_out.h"

// "%d" of the word taken as a signed int.
void put_d(DumpOut &out, u32 v);
// "%-8d" of the word taken as a signed int.
void put_d_left8(DumpOut &out, u32 v);
// "%3d".
void put_d3(DumpOut &out, u32 v);
// "%g" of the float.
void put_g(DumpOut &out, float v);

// label "%8d\n"
inline void line_d8(DumpOut &out, std::string_view label, u32 v) {
    out.put(label);
    out.dec8(v);
    out.put('\n');
}

// label "%0#10x\n"
inline void line_x10(DumpOut &out, std::string_view label, u32 v) {
    out.put(label);
    out.hex10(v);
    out.put('\n');
}

// label "%g\n"
inline void line_g(DumpOut &out, std::string_view label, float v) {
    out.put(label);
    put_g(out, v);
    out.put('\n');
}

// "%0#10x\n": the tag line that opens every item.
inline void line_tag(DumpOut &out, u32 tag) {
    out.hex10(tag);
    out.put('\n');
}

// label "%d" tail: the item title lines (" @ obj(%d)\n" is " @ obj(", the number, ")\n").
inline void line_title(DumpOut &out, std::string_view head, u32 i, std::string_view tail) {
    out.put(head);
    put_d(out, i);
    out.put(tail);
}
