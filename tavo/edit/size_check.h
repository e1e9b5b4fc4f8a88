// The size identities of a scene file, walked over its bytes: what every edit must keep, so that a
// saved scene reads back cleanly. The walk reads the bytes on its own, without the reader, so it also
// judges files the reader did not make (the test scene builder's, a written file).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The lists of a file, in file order (the triangle list lies before the colour list).
// clang-format off
enum class TavoList { scene, env, cam, light, obj, shape, vtx, tri, color, vector, st, part, mat, tex, teximg,
                      anim, coll, sw, name };
// clang-format on
inline constexpr int tavo_list_count = 19;

// Checks the file size and header size, the sum of the list sizes, the scene header's sizes, and for
// each list of items its tag, list size, item tags, own indices and item size fields against the size
// table and the table's sum. "" when all hold, else the first that fails ("ObjList: item 0 tag").
std::string first_size_problem(std::span<const std::uint8_t> file);

// Offsets of the items of a list of items, found by walking its size table (empty when the list is
// absent or holds no items of its own).
std::vector<std::uint32_t> list_item_offsets(std::span<const std::uint8_t> file, TavoList list);
