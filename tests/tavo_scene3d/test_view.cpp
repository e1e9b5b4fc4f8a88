// What the scene is seen with: cameras, lights, fog and background; materials and their textures;
// rebuilding a part of the scene.
#include "tests/tavo_scene3d/scene_fixture.h"

using namespace scene_test;

namespace {

// A placed null object; returns its number.
uint32_t placed(sb::SceneBuilder &b, float x, float y, float z) {
    // The object has a pose but no shape, so it gives the scene a position and no mesh. The number
    // returned is its index in the object table, which is what the cameras below refer to.
    auto o = b.addObject().type(0);
    o.animLink(b.addAnimGroup(0).frame(moved(x, y, z)).index());
    b.scene().objLink(o.index());
    return o.index();
}

TEST(View, CamerasStandOnTheirObjectsAndKeepTheirLensAndClips) {
    sb::SceneBuilder b;
    oneTriangle(b);
    uint32_t eye = placed(b, 0, 0, 10), target = placed(b, 0, 1, 0), up = placed(b, 1, 0, 10);
    // The builder takes the objects as target, eye, up, which is not the order they were created
    // in; swapping the first two would turn the camera round.
    b.scene().camLink(
        b.addCamera().clip(2, 300, 1, -1, 1, -1).perspective(60, 1, 1).objects(target, eye, up).index());
    // No clip() call, a field of view of 0 and no up object: this camera covers the defaults. The
    // 7.5 is half the height of the orthographic view.
    b.scene().camLink(b.addCamera().type(1).perspective(0, 1, 7.5f).objects(target, eye, sb::kNone).index());
    b.scene().camLink(9);
    scene3d::Scene s = sceneOf(b);
    ASSERT_EQ(s.cameras.size(), 2u);
    const scene3d::Camera &c = s.cameras[0];
    expectNear(c.eye, {0, 0, 10}, "eye");
    expectNear(c.at, {0, 1, 0}, "look-at");
    // The up object's position minus the eye's: (1, 0, 10) - (0, 0, 10) = (1, 0, 0).
    expectNear(c.up, {1, 0, 0}, "up: from the eye toward the up object");
    EXPECT_FLOAT_EQ(c.fovy, 60);
    EXPECT_FLOAT_EQ(c.near_clip, 2);
    EXPECT_FLOAT_EQ(c.far_clip, 300);
    EXPECT_FALSE(c.orthographic);
    const scene3d::Camera &o = s.cameras[1];
    EXPECT_TRUE(o.orthographic);
    EXPECT_FLOAT_EQ(o.ortho_half_height, 7.5f);
    EXPECT_FLOAT_EQ(o.fovy, 45) << "no field of view: 45 degrees";
    expectNear(o.up, {0, 1, 0}, "no up object: +Y");
    EXPECT_GT(o.near_clip, 0);
    EXPECT_GT(o.far_clip, o.near_clip) << "clips of 0 are fitted to the scene";
    EXPECT_TRUE(hasFault(s, "scene_0: camera link 9 beyond 2 cameras")) << faultTexts(s);
}

TEST(View, FogAndFillColourComeFromTheFirstEnvironment) {
    sb::SceneBuilder b;
    oneTriangle(b);
    // Colours are packed with red in the high byte: 0x80ff0040 is 128, 255, 0, 64, and the fill
    // colour's third byte, 0x30, is the 48 checked for blue.
    b.scene().envLink(b.addEnv().fog(1, 0x80ff0040, 5, 50).fill(0x102030ff, 0).index());
    // Fog is off in this one, so letting a later environment win would clear the fog.
    b.scene().envLink(b.addEnv().fog(0, 0, 0, 0).index());
    scene3d::Scene s = sceneOf(b);
    EXPECT_TRUE(s.fog.enabled);
    EXPECT_NEAR(s.fog.color[0], 128 / 255.0, 1e-6);
    EXPECT_NEAR(s.fog.color[1], 1, 1e-6);
    EXPECT_NEAR(s.fog.color[2], 0, 1e-6);
    EXPECT_NEAR(s.fog.color[3], 64 / 255.0, 1e-6);
    EXPECT_FLOAT_EQ(s.fog.near_dist, 5);
    EXPECT_FLOAT_EQ(s.fog.far_dist, 50);
    ASSERT_TRUE(s.background);
    EXPECT_NEAR((*s.background)[2], 48 / 255.0, 1e-6);

    sb::SceneBuilder off;
    oneTriangle(off);
    off.scene().envLink(off.addEnv().fog(2, 0xffffffff, 5, 50).index());
    EXPECT_FALSE(sceneOf(off).fog.enabled) << "only bit 0 turns fog on";
}

TEST(View, LightsGiveAmbientDirectionalAndPositionalEntries) {
    sb::SceneBuilder b;
    oneTriangle(b);
    // One light record can give more than one entry: the four expected below come from two
    // records. The direction is made unit length, (0, -2, 0) to (0, -1, 0), and keeps its sign.
    b.scene().lightLink(b.addLight(0).ambient(0.1f, 0.2f, 0.3f).directional(1, 1, 1, 0, -2, 0).index());
    b.scene().lightLink(b.addLight(1).positional(1, 0.5f, 0, 1, 2, 3, 10, 20).index());
    scene3d::Scene s = sceneOf(b);
    ASSERT_EQ(s.lights.size(), 4u);
    using K = scene3d::Light::Kind;
    EXPECT_EQ(s.lights[0].kind, K::ambient);
    EXPECT_FLOAT_EQ(s.lights[0].color[2], 0.3f);
    EXPECT_EQ(s.lights[1].kind, K::directional);
    expectNear(s.lights[1].direction, {0, -1, 0}, "direction travelled, unit length");
    EXPECT_EQ(s.lights[3].kind, K::positional);
    expectNear(s.lights[3].position, {1, 2, 3}, "position");
    EXPECT_FLOAT_EQ(s.lights[3].half_distance, 10);
    EXPECT_FLOAT_EQ(s.lights[3].range, 20);
}

TEST(View, MaterialsCarryTheirColourShadingAndDecodedTexture) {
    sb::SceneBuilder b;
    oneTriangle(b);
    // A 2x2 RGBA 16-bit image: red, green / blue, transparent white.
    b.addTexImage({0xf8, 0x01, 0x07, 0xc1, 0x00, 0x3f, 0xff, 0xfe});
    b.addTexture().wrap(1, 2).still(2, 2, 2, 2, 0, 0, 0);
    b.addMaterial().shade(0).prim(0.5f, 1, 1, 0.25f).tex(0);
    b.addMaterial().tex(7);
    scene3d::Scene s = sceneOf(b);
    // Slot 0 is the default material, so the first item is materials[1] and the second
    // materials[2].
    ASSERT_EQ(s.materials.size(), 3u);
    const scene3d::Material &m = s.materials[1];
    EXPECT_FALSE(m.lit);
    EXPECT_TRUE(m.blended);
    EXPECT_FLOAT_EQ(m.color[0], 0.5f);
    EXPECT_FLOAT_EQ(m.color[3], 0.25f);
    ASSERT_EQ(m.texture, 0);
    const scene3d::Texture &t = s.textures[0];
    EXPECT_EQ(t.wrap_s, scene3d::Wrap::clamp);
    EXPECT_EQ(t.wrap_t, scene3d::Wrap::mirror);
    const std::vector<uint8_t> texels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
    EXPECT_EQ(t.rgba, texels) << "texel order, first row first";
    EXPECT_EQ(s.materials[2].texture, -1) << "a texture link beyond the list draws untextured";
    EXPECT_TRUE(s.materials[0].lit) << "the default material";
}

TEST(View, RebuildingAnObjectRedoesItsSubtreeOnly) {
    sb::SceneBuilder b;
    auto first = oneTriangle(b);
    auto second = oneTriangle(b);
    TavoTables t = tablesOf(b);
    scene3d::Scene s = scene3d::build_scene(t);
    ASSERT_EQ(s.meshes.size(), 2u);
    // Move the second object by giving it a pose in the tables, as an edit would.
    AnimGroup g{};
    g.h.anim_type = ANIM_TYPE_STATIC;
    ANIM_TYPE_S pose{};
    pose.static_anim.translate_x = 5;
    // `pose` starts zeroed, and a scale of 0 would collapse the object to a point, so all three
    // scales must be set.
    pose.static_anim.scale_x = pose.static_anim.scale_y = pose.static_anim.scale_z = 1;
    g.Anim.push_back(pose);
    t.animg.push_back(g);
    // The built file had no animation groups, so the one just pushed has index 0.
    t.obj[second.index()].h.obj_anim_link = 0;
    // Takes the indices of the edited objects and returns those of the meshes that changed. Both
    // are 1 here only because each object draws one mesh.
    std::vector<int> changed = scene3d::rebuild_objects(s, t, {second.index()});
    EXPECT_EQ(changed, std::vector<int>{1});
    EXPECT_NEAR(corner(s, 0, 1)[0], 6, 1e-5);
    EXPECT_NEAR(corner(s, 0, 0)[0], 1, 1e-5) << "the first object stays";
    (void)first;

    // A row added after the build reaches the scene through rebuild_materials, where it takes slot
    // 1 behind the default.
    t.mat.push_back(Mat_area{});
    t.mat.back().h.prim_red = 0.25f;
    scene3d::rebuild_materials(s, t);
    ASSERT_EQ(s.materials.size(), 2u);
    EXPECT_FLOAT_EQ(s.materials[1].color[0], 0.25f);
}

TEST(View, AnimatedObjectsAreThoseThatMoveOrMorph) {
    sb::SceneBuilder b;
    oneTriangle(b).animLink(b.addAnimGroup(0).frame(moved(1)).index());                     // still pose
    oneTriangle(b).animLink(b.addAnimGroup(3).key(0, 10, 1, {}).key(10, 0, 1, {}).index()); // keys
    oneTriangle(b).animLink(b.addAnimGroup(2).frame({}).index());                           // one frame
    oneTriangle(b).animLink(b.addAnimGroup(4).billboard(0, sb::kNone).index());             // billboard
    uint32_t v = b.addVertexGroup(sb::kNone, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    sb::TriangleRefs refs;
    // Both keys name the same group, so the shape never really changes; having two keys is enough
    // to count as morphing.
    refs.vtx = {{0, 10}, {v, v}};
    uint32_t g = b.addTriangleGroup(sb::kNone, refs, {sb::Triangle{{0, 1, 2}}});
    b.scene().objLink(
        b.addObject()
            .shapeLink(b.addShape().partLink(b.addPart().triGroup(g).tris(0, 1).index()).index())
            .index());
    TavoTables t = tablesOf(b);
    // Objects are numbered in the order they were created. Object 0 has a still pose and object 2
    // a single full frame, so time cannot change either; the billboard, object 3, is listed
    // although it has no keys.
    EXPECT_EQ(scene3d::animated_objects(t), (std::vector<uint32_t>{1, 3, 4}));
}

TEST(View, PickFindsTheNearestTriangleOnTheRay) {
    sb::SceneBuilder b;
    oneTriangle(b);
    scene3d::Scene s = sceneOf(b);
    // The ray meets the triangle (1,2,3), (0,0,0), (0,1,0) at z = 0.6 with corner weights 0.2, 0.7
    // and 0.1, all positive, so it is inside. The second ray runs at x = 5, outside the triangle's
    // x range of 0 to 1.
    auto hit = scene3d::pick(s, {0.2f, 0.5f, 5}, {0, 0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->mesh, 0);
    EXPECT_FALSE(scene3d::pick(s, {5, 5, 5}, {0, 0, -1}));
}

} // namespace
