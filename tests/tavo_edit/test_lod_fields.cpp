// An object's levels of detail set by field name (lod_distN, lod_linkN) and the fields of cameras,
// environments, lights and animation groups that the dialogs change.
#include <gtest/gtest.h>

#include "edit_fixture.h"

#include "tavo/edit/lod.h"
#include "tavo/edit/record_edit.h"
#include "tavo/tables.h"

#include <bit>

namespace {

// Joins both steps in one string: a node that doesn't parse returns its own reason and the field
// is never set, and an empty string means the value was stored.
std::string set(const char *node, const char *field, const char *value) {
    NodeRef ref;
    std::string reason = parse_node(node, ref);
    return reason.empty() ? set_record_field(ref, field, value) : reason;
}

// Object 0 has two levels and object 1 has none, so the tests can reach a held level, the first
// one past the end, and an object without levels. One third has no exact binary form, which makes
// its bits a sharp check that an untouched level is not rewritten.
sb::Bytes scene() {
    sb::SceneBuilder b;
    b.addObject().lod(1.0f / 3, 1).lod(50, 1);
    b.addObject();
    b.addCamera().objects(1, 0xFFFFFFFF, 0);
    b.addEnv().fog(1, 0x11223344, 10, 20);
    b.addAnimGroup(0).loop(2);
    b.scene().objLink(0).objLink(1).camLink(0).envLink(0);
    return b.build();
}

TEST(LodFields, LevelsAndTheDialogFieldsOfOtherKindsStoreAndReadBack) {
    ASSERT_TRUE(edit_test::load(scene()));
    EXPECT_EQ(set("obj_0", "lod_dist1", "200"), "");
    EXPECT_EQ(set("obj_0", "lod_link0", "0x10"), "");
    EXPECT_EQ(set("cam_0", "cam_eye_obj", "3"), "");
    // The field is an unsigned word, so -1 must come back as 0xFFFFFFFF.
    EXPECT_EQ(set("cam_0", "cam_up_obj", "-1"), "");
    EXPECT_EQ(set("env_0", "fog_far", "900"), "");
    EXPECT_EQ(set("anim_0", "anim_loop", "0"), "");
    auto saved = edit_test::save();
    EXPECT_TRUE(saved.clean()) << saved.dump;
    const Obj_area &o = saved.back.obj[0];
    ASSERT_EQ(o.h.obj_lod_num, 2u);
    EXPECT_EQ(std::bit_cast<u32>(o.obj_lod_dist[0]), std::bit_cast<u32>(1.0f / 3)) << "untouched level keeps its bits";
    EXPECT_EQ(o.obj_lod_dist[1], 200.0f);
    EXPECT_EQ(o.obj_lod_link[0], 16u);
    EXPECT_EQ(o.obj_lod_link[1], 1u);
    EXPECT_EQ(saved.back.cam[0].h.cam_eye_obj, 3u);
    EXPECT_EQ(saved.back.cam[0].h.cam_up_obj, 0xFFFFFFFFu);
    EXPECT_EQ(saved.back.env[0].h.fog_far, 900u);
    EXPECT_EQ(saved.back.animg[0].h.anim_loop, 0u);
}

TEST(LodFields, LevelsTheObjectDoesNotHaveAndBadValuesAreRefused) {
    struct Case {
        const char *node, *field, *value, *reason;
    } cases[] = {
        {"obj_0", "lod_dist2", "1", "has 2 levels of detail, no level 2"},
        {"obj_1", "lod_link0", "1", "has 0 levels"},
        {"obj_0", "lod_dist", "1", "no field lod_dist"},
        {"obj_0", "lod_dist1x", "1", "no field lod_dist1x"},
        {"obj_0", "lod_dist0", "far", "lod_dist0: \"far\" is not a number"},
        {"obj_0", "lod_link1", "next", "lod_link1: \"next\" is not a whole number"},
        {"obj_7", "lod_dist0", "1", "no record 7"},
        {"cam_0", "lod_dist0", "1", "no field"},
        {"light_0", "light_type", "1", "layout"},
        {"anim_0", "anim_type", "2", "layout"},
    };
    ASSERT_TRUE(edit_test::load(scene()));
    // One snapshot spans the whole table of cases, so a refusal that still altered something shows
    // up in the byte comparison at the end.
    sb::Bytes before;
    tavowrite_memory(tavo_tables, before);
    // Each reason is matched as a substring. The streamed message is evaluated only on failure, so
    // set runs a second time just then.
    for (const Case &c : cases)
        EXPECT_NE(set(c.node, c.field, c.value).find(c.reason), std::string::npos)
            << c.node << " " << c.field << ": " << set(c.node, c.field, c.value);
    sb::Bytes after;
    tavowrite_memory(tavo_tables, after);
    EXPECT_EQ(before, after);
}

// A damaged object may claim more levels than the reader could hold: only the held ones are
// offered.
TEST(LodFields, LevelsAreBoundedByTheArraysHeld) {
    ASSERT_TRUE(edit_test::load(scene()));
    // Only the header's count changes; the arrays still hold two levels. The smaller number wins
    // both ways: 5 claimed and 2 held gives 2, then 1 claimed and 2 held gives 1.
    tavo_tables.obj[0].h.obj_lod_num = 5;
    std::string reason;
    EXPECT_EQ(find_lod_levels(0, reason).count, 2u);
    tavo_tables.obj[0].h.obj_lod_num = 1;
    EXPECT_EQ(find_lod_levels(0, reason).count, 1u);
    // Level 1 is still in the array here, but the header now claims one level, so setting it is
    // refused too.
    EXPECT_NE(set_lod_field(0, "lod_link1", "0").find("no level 1"), std::string::npos);
}

} // namespace
