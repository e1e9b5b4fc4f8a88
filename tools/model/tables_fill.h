// Filling a set of scene tables from outside data: records are added with their content only, and
// finish_tables() then computes every tag, own index, count, size field, item size table, list size
// and file header field at once, so a producer never keeps a size identity by hand.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "tavo/tables.h"

namespace model {

// The scene does not fit the file's 32-bit sizes.
struct TooLarge : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// New records with the defaults a fresh editor record has: no name, no links, active, drawn as an
// opaque surface, white. The caller fills the rest and pushes them into the tables.
Obj_area new_object();
Shape_area new_shape();
Part_area new_part();
Mat_area new_material();
Tex_area new_still_texture(u32 tex_type, u32 width, u32 height, u32 image);
Cam_area new_camera();
Light_area new_light(u32 light_type);
AnimGroup new_anim_group(u32 anim_type);

// Adds a name to the name list; returns its index.
u32 add_name(TavoTables &t, std::string_view text);

// Adds a texture image (header and texels; its record and the raw list copy are made by
// finish_tables). Returns its index.
u32 add_texture_image(TavoTables &t, std::vector<std::uint8_t> texels);

// Computes every derived field of the tables from their contents: own indices, counts, item sizes,
// item size tables, list headers (lists without items are absent), the texture image list's raw
// copy and the file header. The raw lists (bufvtx, buftri, ...) are taken as they are. Throws TooLarge
// when a size passes 32 bits.
void finish_tables(TavoTables &t);

} // namespace model
