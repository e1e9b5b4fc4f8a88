// Object transforms: pose order, the six rotation orders, the object tree, key-frame and
// full-frame animation at and between records and past the last, billboards.
#include "tests/tavo_scene3d/scene_fixture.h"

using namespace scene_test;
using scene3d::Vec3;

namespace {

sb::Transform rotated(float x, float y, float z) {
    sb::Transform t;
    t.rotate_axis[0] = x;
    t.rotate_axis[1] = y;
    t.rotate_axis[2] = z;
    return t;
}

// Corner (1,2,3) turned 90 degrees about each axis in each order, worked out by hand with
// Rx: (x,y,z) -> (x,-z,y), Ry: -> (z,y,-x), Rz: -> (-y,x,z).
TEST(Transforms, EachRotationOrderTurnsInItsOwnOrder) {
    struct Case {
        uint32_t order;
        Vec3 want;
    } cases[] = {{0, {3, 2, -1}}, {1, {2, 1, -3}}, {2, {-1, 3, 2}}, {3, {-2, 1, 3}},
                 {4, {1, -3, 2}}, {5, {3, -2, 1}}, {99, {3, 2, -1}}};
    for (const Case &c : cases) {
        sb::SceneBuilder b;
        auto o = oneTriangle(b);
        o.animLink(b.addAnimGroup(0).rotOrder(c.order).frame(rotated(90, 90, 90)).index());
        scene3d::Scene s = sceneOf(b);
        ASSERT_EQ(s.meshes.size(), 1u);
        expectNear(corner(s, 0), c.want, "order " + std::to_string(c.order));
    }
}

TEST(Transforms, ScaleComesFirstThenRotationThenTranslationAndChildrenFollowParents) {
    sb::SceneBuilder b;
    auto root = b.addObject();
    uint32_t v = b.addVertexGroup(sb::kNone, {1, 2, 3, 0, 0, 0, 0, 1, 0});
    uint32_t g = b.addTriangleGroup(sb::kNone, v, sb::kNone, {sb::Triangle{{0, 1, 2}}});
    uint32_t shape = b.addShape().partLink(b.addPart().triGroup(g).tris(0, 1).index()).index();
    auto kid = b.addObject().shapeLink(shape).parent(root.index());
    root.child(kid.index());
    b.scene().objLink(root.index());
    sb::Transform pose;
    pose.scale[0] = 2;
    pose.rotate_axis[2] = 90;
    pose.translate[0] = 10;
    kid.animLink(b.addAnimGroup(0).frame(pose).index());
    root.animLink(b.addAnimGroup(0).frame(moved(100)).index());
    scene3d::Scene s = sceneOf(b);
    ASSERT_EQ(s.objects.size(), 2u);
    EXPECT_EQ(s.objects[1].parent, 0);
    // (1,2,3) scaled to (2,2,3), turned about Z to (-2,2,3), moved by 10 and then the parent's 100.
    expectNear(corner(s, 0), {108, 2, 3}, "child corner");
}

struct KeyCase {
    const char *what;
    double time;
    uint32_t loop, interpolation;
    float want;
};

// Keys at frames 0, 10, 20 with x = 0, 10, 40 at 10 frames a second.
TEST(Transforms, KeyFramesAtKeysBetweenKeysAndPastTheLast) {
    const KeyCase cases[] = {
        {"at the first key", 0, 0, 1, 0},        {"between the first two", 0.5, 0, 1, 5},
        {"at the second key", 1.0, 0, 1, 10},    {"between the last two", 1.5, 0, 1, 25},
        {"at the last key", 2.0, 0, 1, 40},      {"past the last, held", 3.7, 0, 1, 40},
        {"past the last, looped", 2.5, 1, 1, 5}, {"stepped between keys", 1.5, 0, 0, 10},
    };
    for (const KeyCase &c : cases) {
        sb::SceneBuilder b;
        auto o = oneTriangle(b);
        auto anim = b.addAnimGroup(3).frameRate(10).loop(c.loop);
        anim.key(0, 10, c.interpolation, moved(0))
            .key(10, 20, c.interpolation, moved(10))
            .key(20, 0, c.interpolation, moved(40));
        o.animLink(anim.index());
        scene3d::Scene s = sceneOf(b, c.time);
        ASSERT_EQ(s.meshes.size(), 1u) << c.what;
        EXPECT_NEAR(corner(s, 1)[0], c.want, 1e-4) << c.what;
    }
}

TEST(Transforms, FullFramesPickTheRecordOfTheFrameAndHoldOrRepeatPastTheEnd) {
    const KeyCase cases[] = {
        {"first frame", 0.2, 0, 0, 0},
        {"second frame", 1.5, 0, 0, 1},
        {"held past the end", 10, 0, 0, 2},
        {"repeated past the end", 10, 1, 0, 1},
    };
    for (const KeyCase &c : cases) {
        sb::SceneBuilder b;
        auto o = oneTriangle(b);
        o.animLink(b.addAnimGroup(2)
                       .frameRate(1)
                       .loop(c.loop)
                       .frame(moved(0))
                       .frame(moved(1))
                       .frame(moved(2))
                       .index());
        scene3d::Scene s = sceneOf(b, c.time);
        ASSERT_EQ(s.meshes.size(), 1u) << c.what;
        EXPECT_NEAR(corner(s, 1)[0], c.want, 1e-4) << c.what;
    }
}

TEST(Transforms, BillboardsTurnTheirFrontTowardWhatTheyFace) {
    sb::SceneBuilder b;
    auto sign = oneTriangle(b);
    auto target = b.addObject();
    b.scene().objLink(target.index());
    target.animLink(b.addAnimGroup(0).frame(moved(10)).index());
    sign.animLink(b.addAnimGroup(4).billboard(target.index(), sb::kNone).index());
    scene3d::Scene s = sceneOf(b);
    ASSERT_EQ(s.meshes.size(), 1u);
    // The local +Z of the sign now points along +X, toward the target: corner (1,2,3) has its z
    // along x, its x along -z.
    expectNear(corner(s, 0), {3, 2, -1}, "turned corner");
}

} // namespace
