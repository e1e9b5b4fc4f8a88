/*
 * Checks the example scene file as raw bytes: that it is consistent, that its lists of every kind
 * have a size above zero and that its index links stay in range. The fixture reads the file anew
 * for each test; the tests find an item's start with itemOffsets and read 32-bit words at byte
 * offsets from it. The link walk asserts consistency first, because it relies on counts stored in
 * the file itself. The path is relative, so the tests must run from the directory that holds
 * examples.
 */
#include "tests/support/scene_builder.h"
#include "tests/support/scene_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace sb;

namespace {

// A file that cannot be opened gives an empty block, which the first test turns into a failure.
Bytes readExample() {
    std::ifstream in("examples/scene.tavo", std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t countOf(const Bytes &f, ListKind kind) {
    return static_cast<uint32_t>(itemOffsets(f, kind).size());
}

class ExampleScene : public ::testing::Test {
protected:
    void SetUp() override { f = readExample(); }

    // offset counts bytes from the start of the item; at() throws when the item number is past the
    // end of the list.
    uint32_t word(ListKind kind, uint32_t item, uint32_t offset) const {
        return get32(f, itemOffsets(f, kind).at(item) + offset);
    }
    // Every link must name an existing item so the editor's graph has no dangling arcs.
    void expectLink(ListKind from, uint32_t item, uint32_t target, ListKind to) const {
        // Links count from zero, so with 3 items only 0, 1 and 2 pass.
        EXPECT_LT(target, countOf(f, to))
            << listName(from) << " item " << item << " links " << listName(to) << " " << target;
    }
    // countField is where the item keeps its number of links, firstWord where the first link
    // stands; the links follow as consecutive 32-bit words.
    void expectLinks(ListKind from, uint32_t item, uint32_t countField, uint32_t firstWord,
                     ListKind to) const {
        uint32_t n = word(from, item, countField);
        for (uint32_t i = 0; i < n; ++i)
            expectLink(from, item, word(from, item, firstWord + 4 * i), to);
    }
    Bytes f;
};

TEST_F(ExampleScene, IsConsistentAndHasEveryList) {
    ASSERT_GT(f.size(), 0u) << "examples/scene.tavo missing";
    EXPECT_EQ(firstInconsistency(f), "");
    for (int k = 0; k < kListKinds; ++k)
        EXPECT_GT(get32(f, headerSizeField(static_cast<ListKind>(k))), 0u)
            << listName(static_cast<ListKind>(k));
}

TEST_F(ExampleScene, LinksPointAtExistingItems) {
    ASSERT_EQ(firstInconsistency(f), "");
    uint32_t scene = get32(f, FH::file_header_num);
    const ListKind sceneTargets[4] = {ListKind::Obj, ListKind::Env, ListKind::Cam, ListKind::Light};
    // at is not reset between kinds, because the four link arrays stand back to back: with 2
    // object links, the first environment link is 8 bytes past the fixed part.
    uint32_t at = scene + SceneF::fixed_size;
    for (int a = 0; a < 4; ++a) {
        uint32_t n = get32(f, scene + SceneF::scene_obj_link_num + 4 * a);
        EXPECT_GT(n, 0u);
        for (uint32_t i = 0; i < n; ++i, at += 4)
            expectLink(ListKind::Scene, 0, get32(f, at), sceneTargets[a]);
    }
    for (uint32_t o = 0; o < countOf(f, ListKind::Obj); ++o) {
        const std::pair<uint32_t, ListKind> single[] = {{ObjF::obj_shape_link, ListKind::Shape},
                                                        {ObjF::obj_mat_link, ListKind::Mat},
                                                        {ObjF::obj_anim_link, ListKind::Anim}};
        for (auto [field, to] : single) {
            if (word(ListKind::Obj, o, field) != kNone)
                expectLink(ListKind::Obj, o, word(ListKind::Obj, o, field), to);
        }
        // One word per lod comes before the lod links, and the child links follow those: with 2
        // lods they start 8 and 16 bytes past the fixed part.
        uint32_t lods = word(ListKind::Obj, o, ObjF::obj_lod_num);
        expectLinks(ListKind::Obj, o, ObjF::obj_lod_num, ObjF::fixed_size + 4 * lods, ListKind::Obj);
        expectLinks(ListKind::Obj, o, ObjF::obj_child_num, ObjF::fixed_size + 8 * lods, ListKind::Obj);
    }
    for (uint32_t s = 0; s < countOf(f, ListKind::Shape); ++s) {
        EXPECT_GT(word(ListKind::Shape, s, ShapeF::shape_part_num), 0u);
        expectLinks(ListKind::Shape, s, ShapeF::shape_part_num, ShapeF::fixed_size, ListKind::Part);
    }
    for (uint32_t p = 0; p < countOf(f, ListKind::Part); ++p) {
        if (word(ListKind::Part, p, PartF::mat_index) != kNoMat)
            expectLink(ListKind::Part, p, word(ListKind::Part, p, PartF::mat_index), ListKind::Mat);
    }
    for (uint32_t m = 0; m < countOf(f, ListKind::Mat); ++m)
        expectLinks(ListKind::Mat, m, MatF::tex_num, MatF::fixed_size, ListKind::Tex);
    for (uint32_t t = 0; t < countOf(f, ListKind::Tex); ++t) {
        if (word(ListKind::Tex, t, TexF::tex_anim) == 0) {
            expectLink(ListKind::Tex, t, word(ListKind::Tex, t, TexStillF::tex_img_index), ListKind::TexImg);
            continue;
        }
        uint32_t s = word(ListKind::Tex, t, TexAnimF::tex_tile_scale_num);
        uint32_t o = word(ListKind::Tex, t, TexAnimF::tex_tile_offset_num);
        // Scale and offset keys take three words each and image keys one, all ahead of the image
        // indices: 2 scale, 1 offset and 4 image keys put the indices 4 * (6 + 3 + 4) = 52 bytes
        // past keys.
        uint32_t imageIndices =
            TexAnimF::keys + 4 * (3 * s + 3 * o + word(ListKind::Tex, t, TexAnimF::tex_tile_img_num));
        expectLinks(ListKind::Tex, t, TexAnimF::tex_tile_img_num, imageIndices, ListKind::TexImg);
    }
}

// Every object, shape, part, material, texture, camera, light, environment and animation has a
// name, and the name links point into the name list.
TEST_F(ExampleScene, NodesAreNamed) {
    const std::pair<ListKind, uint32_t> named[] = {
        {ListKind::Env, EnvF::env_name_index},        {ListKind::Cam, CamF::cam_name_index},
        {ListKind::Light, LightF::light_name_index},  {ListKind::Obj, ObjF::obj_name_index},
        {ListKind::Shape, ShapeF::shape_name_index},  {ListKind::Part, PartF::part_name_index},
        {ListKind::Mat, MatF::mat_name_index},        {ListKind::Tex, TexF::tex_name_index},
        {ListKind::Anim, AnimGroupF::anim_name_index}};
    for (auto [kind, field] : named) {
        // Unlike the object links there is no skip value here, so an item without a name in range
        // fails.
        for (uint32_t i = 0; i < countOf(f, kind); ++i)
            expectLink(kind, i, word(kind, i, field), ListKind::Name);
    }
}

} // namespace
