// Geometry through the triangle groups' references: corner values, morph keys, the material
// fallback order, and indices that point outside their groups.
#include "tests/tavo_scene3d/scene_fixture.h"

using namespace scene_test;

namespace {

// A triangle group of one triangle with every kind of value referenced.
uint32_t richTriangle(sb::SceneBuilder &b, sb::Triangle tri) {
    // The vertices run counter-clockwise seen from +Z, so the face normal is +Z and can be told
    // apart from the +Y normal stored for the triangle below.
    uint32_t v = b.addVertexGroup(sb::kNone, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    sb::TriangleRefs refs;
    refs.vtx = sb::Reference::still(v);
    refs.st = sb::Reference::still(b.addStGroup({0, 0, 2, 0, 0, 3}));
    // The flag marks a group as per-vertex (true) or per-triangle (false), here and for the
    // normals. No corner of the test's triangle refers to the blue entry, so blue in a result
    // would mean a wrong index.
    refs.vtx_color = sb::Reference::still(b.addColorGroup(true, {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1}));
    refs.tri_color = sb::Reference::still(b.addColorGroup(false, {0.5f, 0.5f, 0.5f, 0.5f}));
    // These normals have length 2, so a result of length 1 shows that they were normalised and not
    // just copied.
    refs.vtx_nv = sb::Reference::still(b.addNormalGroup(true, {0, 0, 2, 0, 0, 2, 0, 0, 2}));
    refs.tri_nv = sb::Reference::still(b.addNormalGroup(false, {0, 1, 0}));
    return b.addTriangleGroup(sb::kNone, refs, {tri});
}

// Wires the group through a new part, shape and object into the scene. `tris` counts from triangle
// 0; a number below the group's size leaves the later triangles undrawn.
void drawGroup(sb::SceneBuilder &b, uint32_t group, uint32_t tris = 1) {
    uint32_t shape = b.addShape().partLink(b.addPart().triGroup(group).tris(0, tris).index()).index();
    b.scene().objLink(b.addObject().shapeLink(shape).index());
}

// Corner 0 has all of its own values, corner 1 lacks a normal and corner 2 has only a vertex, so
// one triangle goes through each step of the fallback.
TEST(Geometry, CornersTakeTheirOwnValuesElseTheTrianglesElseDefaults) {
    sb::SceneBuilder b;
    sb::Triangle tri;
    tri.vtx[0] = 0, tri.vtx[1] = 1, tri.vtx[2] = 2;
    tri.st[0] = 0, tri.st[1] = 1, tri.st[2] = sb::kNone;
    tri.vtx_color[0] = 0, tri.vtx_color[1] = 1, tri.vtx_color[2] = sb::kNone;
    tri.vtx_nv[0] = 0, tri.vtx_nv[1] = sb::kNone, tri.vtx_nv[2] = sb::kNone;
    tri.tri_color = 0;
    drawGroup(b, richTriangle(b, tri));
    scene3d::Scene s = sceneOf(b);
    ASSERT_EQ(s.meshes.size(), 1u) << faultTexts(s);
    const scene3d::Mesh &m = s.meshes[0];
    EXPECT_TRUE(s.faults.empty()) << faultTexts(s);
    // Corners in order: red, green, then the triangle's four values of 0.5, where 0.5 * 255 =
    // 127.5 is rounded up to 128; truncating would give 127.
    const std::vector<uint8_t> colors = {255, 0, 0, 255, 0, 255, 0, 255, 128, 128, 128, 128};
    EXPECT_EQ(m.colors, colors) << "vertex colours, then the triangle's colour";
    const std::vector<float> uvs = {0, 0, 2, 0, 0, 0};
    EXPECT_EQ(m.uvs, uvs) << "texture coordinates as stored, (0, 0) for none";
    // Corner 0: its vertex normal, made unit; corners 1 and 2 have none and the triangle has none
    // either, so they take the face normal (counter-clockwise corners: +Z).
    const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    EXPECT_EQ(m.normals, normals);
}

TEST(Geometry, MorphKeysBlendBetweenTheirGroupsByFrame) {
    sb::SceneBuilder b;
    uint32_t from = b.addVertexGroup(sb::kNone, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    uint32_t to = b.addVertexGroup(sb::kNone, {0, 0, 0, 3, 0, 0, 0, 1, 0});
    sb::TriangleRefs refs;
    refs.vtx = {{0, 30}, {from, to}};
    drawGroup(b, b.addTriangleGroup(sb::kNone, refs, {sb::Triangle{{0, 1, 2}}}));
    // Vertex 1 moves from x = 1 to x = 3 over 30 frames, played at 30 a second: 0.5 s is frame 15,
    // so x = 1 + (3 - 1) * 0.5 = 2. The time 5.0 lies far past the last key, which is held;
    // extrapolating would give 11.
    struct Case {
        double time;
        float x;
    } cases[] = {{0, 1}, {0.5, 2}, {1.0, 3}, {5.0, 3}};
    for (const Case &c : cases) {
        scene3d::Scene s = sceneOf(b, c.time);
        ASSERT_EQ(s.meshes.size(), 1u);
        EXPECT_NEAR(corner(s, 1)[0], c.x, 1e-4) << "time " << c.time;
    }
}

TEST(Geometry, MaterialIsThePartsElseTheShapesElseTheObjects) {
    // A part can say "no material" with either value, so both must fall through to the shape.
    constexpr uint32_t N = sb::kNoMat, X = sb::kNone;
    // The valid items differ between the levels, so the result tells which level won: {0, 1, 2}
    // uses the part's item 0 and gives 1, {N, X, 2} reaches the object's item 2 and gives 3. In
    // {9, 1, 2} the part's link is out of range, so it is reported and the shape's item 1 is used,
    // giving 2.
    struct Case {
        uint32_t part, shape, object;
        int want; // index in Scene::materials: 1 + material item, 0 the default
    } cases[] = {{0, 1, 2, 1}, {N, 1, 2, 2}, {X, 1, 2, 2}, {N, X, 2, 3}, {N, X, X, 0}, {9, 1, 2, 2}};
    for (const Case &c : cases) {
        sb::SceneBuilder b;
        for (int i = 0; i < 3; ++i)
            b.addMaterial();
        uint32_t v = b.addVertexGroup(sb::kNone, {0, 0, 0, 1, 0, 0, 0, 1, 0});
        uint32_t g = b.addTriangleGroup(sb::kNone, v, sb::kNone, {sb::Triangle{{0, 1, 2}}});
        uint32_t shape = b.addShape()
                             .matLink(c.shape)
                             .partLink(b.addPart().matIndex(c.part).triGroup(g).tris(0, 1).index())
                             .index();
        b.scene().objLink(b.addObject().shapeLink(shape).matLink(c.object).index());
        scene3d::Scene s = sceneOf(b);
        ASSERT_EQ(s.meshes.size(), 1u);
        EXPECT_EQ(s.meshes[0].material, c.want) << c.part << " " << c.shape << " " << c.object;
        EXPECT_EQ(s.materials.size(), 4u);
        if (c.part == 9) {
            EXPECT_TRUE(hasFault(s, "part_0: material link 9 beyond 3 materials")) << faultTexts(s);
        }
    }
}

// Three triangles, the middle one with a corner beyond its vertex group; two objects draw the group.
TEST(Geometry, ABadIndexSkipsItsTriangleAndIsReportedOnce) {
    sb::SceneBuilder b;
    uint32_t v = b.addVertexGroup(sb::kNone, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    uint32_t st = b.addStGroup({0, 0});
    sb::Triangle bad{{0, 7, 2}};
    sb::Triangle badSt{{0, 1, 2}, {0, 5, 0}};
    uint32_t g =
        b.addTriangleGroup(sb::kNone, v, st, {sb::Triangle{{0, 1, 2}}, bad, badSt, sb::Triangle{{2, 1, 0}}});
    uint32_t part = b.addPart().triGroup(g).tris(0, 4).tri(12).index();
    uint32_t shape = b.addShape().partLink(part).index();
    b.scene().objLink(b.addObject().shapeLink(shape).index());
    b.scene().objLink(b.addObject().shapeLink(shape).index());
    scene3d::Scene s = sceneOf(b);
    ASSERT_EQ(s.meshes.size(), 2u);
    for (const scene3d::Mesh &m : s.meshes) {
        // `triangles` holds the numbers the triangles have in their group, so a mesh triangle can
        // still be traced to its source after 1 and 2 are dropped.
        EXPECT_EQ(m.triangles, (std::vector<uint32_t>{0, 3})) << "the good triangles only";
        EXPECT_EQ(m.positions.size(), 2u * 9);
    }
    // Two objects draw the shape, yet there are three faults and not six: a fault met again
    // through the second object is not added again.
    EXPECT_EQ(s.faults.size(), 3u) << faultTexts(s);
    EXPECT_TRUE(hasFault(s, "tri_group_0: triangle 1: vertex index 7 beyond 3")) << faultTexts(s);
    EXPECT_TRUE(hasFault(s, "tri_group_0: triangle 2: texture coordinate index 5 beyond 1")) << faultTexts(s);
    EXPECT_TRUE(hasFault(s, "part_0: triangle index 12 beyond 4 triangles of tri_group_0")) << faultTexts(s);
}

TEST(Geometry, LinksBeyondTheirListsAreReportedAndDrawNothing) {
    sb::SceneBuilder b;
    uint32_t v = b.addVertexGroup(sb::kNone, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    sb::TriangleRefs refs;
    refs.vtx = sb::Reference::still(4);
    uint32_t noVertices = b.addTriangleGroup(sb::kNone, refs, {sb::Triangle{{0, 1, 2}}});
    uint32_t good = b.addTriangleGroup(sb::kNone, v, sb::kNone, {sb::Triangle{{0, 1, 2}}});
    // Part 0 fails at its vertex group, part 1 at its triangle group and link 30 in the shape
    // itself. The good part comes after two bad ones, so a bad link must not end the walk over the
    // rest.
    uint32_t shape = b.addShape()
                         .partLink(b.addPart().triGroup(noVertices).tris(0, 1).index())
                         .partLink(b.addPart().triGroup(8).tris(0, 1).index())
                         .partLink(b.addPart().triGroup(good).tris(0, 1).index())
                         .partLink(30)
                         .index();
    b.scene()
        .objLink(b.addObject().shapeLink(shape).index())
        .objLink(b.addObject().shapeLink(5).index())
        .objLink(40);
    scene3d::Scene s = sceneOf(b);
    ASSERT_EQ(s.meshes.size(), 1u) << faultTexts(s);
    EXPECT_EQ(s.meshes[0].refs.part, 2u);
    for (const char *f :
         {"tri_group_0: vertex group 4 beyond 1 groups", "part_1: triangle group 8 beyond 2 triangle groups",
          "shape_0: part link 30 beyond 3 parts", "obj_1: shape link 5 beyond 1 shapes",
          "scene_0: object link 40 beyond 2 objects"})
        EXPECT_TRUE(hasFault(s, f)) << f << "\n" << faultTexts(s);
}

TEST(Geometry, AShapeWithoutPartsDrawsItsWholeGroupAndMeshesNameTheirRecords) {
    sb::SceneBuilder b;
    b.addMaterial();
    uint32_t v = b.addVertexGroup(sb::kNone, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    uint32_t g =
        b.addTriangleGroup(sb::kNone, v, sb::kNone, {sb::Triangle{{0, 1, 2}}, sb::Triangle{{0, 2, 1}}});
    uint32_t shape = b.addShape().triLink(g).matLink(0).index();
    b.scene().objLink(b.addObject().shapeLink(shape).index());
    scene3d::Scene s = sceneOf(b);
    ASSERT_EQ(s.meshes.size(), 1u);
    EXPECT_EQ(s.meshes[0].triangle_count(), 2u);
    EXPECT_EQ(s.meshes[0].refs.object, 0u);
    EXPECT_EQ(s.meshes[0].refs.shape, 0u);
    EXPECT_EQ(s.meshes[0].refs.part, scene3d::kNone);
    // `refs` keeps the item's own index, 0. The slot in Scene::materials is one higher, because
    // the default material comes first there.
    EXPECT_EQ(s.meshes[0].refs.material, 0u);
    EXPECT_EQ(s.triangle_count(), 2u);
}

} // namespace

namespace {

// Two triangles over four vertices with vertex normals share their common corners, unless a corner
// indexes another texture coordinate (a seam); without normals every corner has its own face normal.
TEST(Geometry, CornersWithTheSameIndicesAreShared) {
    for (bool normals : {true, false}) {
        sb::SceneBuilder b;
        sb::TriangleRefs refs;
        refs.vtx = sb::Reference::still(b.addVertexGroup(sb::kNone, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
        refs.st = sb::Reference::still(b.addStGroup({0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f}));
        if (normals)
            refs.vtx_nv = sb::Reference::still(b.addNormalGroup(true, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
        // The three lists index vertices, texture coordinates and normals. The second triangle
        // reuses vertices 0 and 2, but at vertex 2 it takes texture coordinate 4 instead of 2,
        // which makes the seam.
        sb::Triangle first{{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, second{{0, 2, 3}, {0, 4, 3}, {0, 2, 3}};
        drawGroup(b, b.addTriangleGroup(sb::kNone, refs, {first, second}), 2);
        scene3d::Scene s = sceneOf(b);
        ASSERT_EQ(s.meshes.size(), 1u);
        // Each entry names the first corner with the same indices, or the corner itself. With
        // normals, corner 3 matches corner 0 in all three indices and gives 0; corner 4 has the
        // vertex of corner 2 but another texture coordinate, so it stays 4; corner 5 is the first
        // to use vertex 3.
        std::vector<uint32_t> want =
            normals ? std::vector<uint32_t>{0, 1, 2, 0, 4, 5} : std::vector<uint32_t>{0, 1, 2, 3, 4, 5};
        EXPECT_EQ(s.meshes[0].shared_corner, want) << (normals ? "vertex normals" : "face normals");
    }
}

} // namespace
