// The importer's own part on library scenes built here: what becomes objects, shapes, parts and
// groups, what is skipped and reported, where cameras and lights land, how poses and keys are made,
// and the textures fitted to the texture memory.
#include <cmath>
#include <cstring>

#include <assimp/material.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include "tavo/bytes.h"
#include "tavo/scene3d/scene3d.h"
#include "tavo/scene3d/texels.h"
#include "tools/model/model_import.h"
#include "tools/model/texture_convert.h"
#include "tools/model/transforms.h"

namespace {

// A unit quad (two triangles) in the XY plane, with material `mat`.
aiMesh *quad(unsigned mat, const char *name = "quad") {
    auto *m = new aiMesh;
    m->mName = aiString(name);
    m->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    m->mMaterialIndex = mat;
    m->mNumVertices = 4;
    m->mVertices = new aiVector3D[4]{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    m->mNumFaces = 2;
    m->mFaces = new aiFace[2];
    unsigned corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int f = 0; f < 2; ++f) {
        m->mFaces[f].mNumIndices = 3;
        m->mFaces[f].mIndices = new unsigned[3]{corners[f][0], corners[f][1], corners[f][2]};
    }
    return m;
}

aiMaterial *material(const char *name, aiColor4D colour) {
    auto *m = new aiMaterial;
    aiString n(name);
    m->AddProperty(&n, AI_MATKEY_NAME);
    m->AddProperty(&colour, 1, AI_MATKEY_COLOR_DIFFUSE);
    return m;
}

aiNode *node(const char *name, std::vector<unsigned> meshes = {}, aiMatrix4x4 m = aiMatrix4x4()) {
    auto *n = new aiNode(name);
    n->mTransformation = m;
    if (!meshes.empty()) {
        n->mNumMeshes = static_cast<unsigned>(meshes.size());
        n->mMeshes = new unsigned[meshes.size()];
        std::copy(meshes.begin(), meshes.end(), n->mMeshes);
    }
    return n;
}

void children(aiNode *parent, std::vector<aiNode *> kids) {
    parent->mNumChildren = static_cast<unsigned>(kids.size());
    parent->mChildren = new aiNode *[kids.size()];
    for (std::size_t i = 0; i < kids.size(); ++i)
        parent->mChildren[i] = kids[i], kids[i]->mParent = parent;
}

template <class T> T **array(std::vector<T *> v) {
    T **out = new T *[v.size()];
    std::copy(v.begin(), v.end(), out);
    return out;
}

// A scene: root with two children showing the same two meshes (materials 0 and 1), one moved.
std::unique_ptr<aiScene> two_quads() {
    auto s = std::make_unique<aiScene>();
    s->mNumMeshes = 2;
    s->mMeshes = array<aiMesh>({quad(0, "red_quad"), quad(1, "blue_quad")});
    s->mNumMaterials = 2;
    s->mMaterials = array<aiMaterial>({material("red", {1, 0, 0, 1}), material("blue", {0, 0, 1, 0.5f})});
    aiMatrix4x4 moved;
    aiMatrix4x4::Translation(aiVector3D(5, 0, 0), moved);
    s->mRootNode = node("root");
    children(s->mRootNode, {node("a", {0, 1}), node("b", {0, 1}, moved)});
    return s;
}

std::string name_of(const TavoTables &t, u32 index) {
    const Name_area &n = t.tavoname.at(index);
    return std::string(n.node_name.data(), n.h.name_size - n.h.name_header_size);
}

struct Imported {
    TavoTables t;
    model::ImportReport report;
};

Imported convert(const aiScene &s, model::ImportOptions options = {}) {
    Imported out;
    model::scene_to_tables(s, options, nullptr, out.t, out.report);
    return out;
}

TEST(ImportScene, NodesShowingTheSameMeshesShareOneShapeWithAPartPerMaterial) {
    Imported im = convert(*two_quads());
    const TavoTables &t = im.t;
    ASSERT_EQ(t.obj.size(), 3u);
    EXPECT_EQ(t.scene_obj_link_index, std::vector<u32>{0});
    EXPECT_EQ(t.obj[0].obj_child_link, (std::vector<u32>{1, 2}));
    EXPECT_EQ(t.obj[1].h.obj_parent_link, 0u);
    EXPECT_EQ(name_of(t, t.obj[2].h.obj_name_index), "b");
    ASSERT_EQ(t.shape.size(), 1u);
    EXPECT_EQ(t.obj[1].h.obj_shape_link, 0u);
    EXPECT_EQ(t.obj[2].h.obj_shape_link, 0u);
    ASSERT_EQ(t.shape[0].shape_part_link.size(), 2u);
    EXPECT_EQ(t.part[0].tri_index, (std::vector<u32>{0, 1}));
    EXPECT_EQ(t.part[1].tri_index, (std::vector<u32>{2, 3}));
    EXPECT_EQ(t.part[1].h.mat_index, 1u);
    EXPECT_FLOAT_EQ(t.mat[1].h.prim_blue, 1);
    EXPECT_FLOAT_EQ(t.mat[1].h.prim_alpha, 0.5f);
    EXPECT_EQ(im.report.triangles, 4u);
    // Only the moved object has a pose; the identity needs none.
    EXPECT_EQ(t.obj[1].h.obj_anim_link, NO_LINK);
    ASSERT_NE(t.obj[2].h.obj_anim_link, NO_LINK);
    EXPECT_FLOAT_EQ(t.animg[t.obj[2].h.obj_anim_link].Anim[0].static_anim.translate_x, 5);
}

// The scene model reads the tables back at the right places: the moved copy's corners lie 5 along X.
TEST(ImportScene, TheSceneModelDrawsTheCopiesWhereTheNodesAre) {
    Imported im = convert(*two_quads());
    scene3d::Scene scene = scene3d::build_scene(im.t);
    EXPECT_TRUE(scene.faults.empty());
    EXPECT_EQ(scene.triangle_count(), 8u);
    EXPECT_FLOAT_EQ(scene.bounds_min[0], 0);
    EXPECT_FLOAT_EQ(scene.bounds_max[0], 6);
}

TEST(ImportScene, FacesNamingMissingVerticesAndPointsAreDroppedAndReported) {
    auto s = two_quads();
    s->mMeshes[0]->mFaces[1].mIndices[2] = 99;
    s->mMeshes[1]->mFaces[0].mNumIndices = 1;   // a point
    s->mRootNode->mChildren[0]->mMeshes[1] = 7; // no such mesh
    Imported im = convert(*s);
    EXPECT_EQ(im.report.triangles, 2u + 1u); // node a: one good triangle; node b: 1 + 1
    std::string dropped;
    for (const std::string &d : im.report.dropped)
        dropped += d + "\n";
    EXPECT_NE(dropped.find("1 triangles of 'a': a corner names a vertex the mesh does not have"),
              std::string::npos)
        << dropped;
    EXPECT_NE(dropped.find("1 points and lines of mesh 'blue_quad'"), std::string::npos) << dropped;
}

TEST(ImportScene, AModelWithoutTrianglesIsAnError) {
    auto s = std::make_unique<aiScene>();
    s->mRootNode = node("empty");
    TavoTables t;
    model::ImportReport r;
    EXPECT_THROW(model::scene_to_tables(*s, {}, nullptr, t, r), model::ImportError);
}

// A camera of node "cam" standing at (0, 0, 5) in that node's frame, the node moved 10 up: its eye,
// look-at and up are NULL objects below the node's object, and the model's camera sees from there.
TEST(ImportScene, CameraPointsHangBelowTheCamerasNode) {
    auto s = two_quads();
    aiMatrix4x4 up;
    aiMatrix4x4::Translation(aiVector3D(0, 10, 0), up);
    aiNode *cam_node = node("cam", {}, up);
    std::vector<aiNode *> kids(s->mRootNode->mChildren, s->mRootNode->mChildren + 2);
    delete[] s->mRootNode->mChildren;
    kids.push_back(cam_node);
    children(s->mRootNode, kids);
    auto *cam = new aiCamera;
    cam->mName = aiString("cam");
    cam->mPosition = aiVector3D(0, 0, 5);
    cam->mLookAt = aiVector3D(0, 0, -1);
    cam->mAspect = 2;
    s->mNumCameras = 1;
    s->mCameras = array<aiCamera>({cam});
    Imported im = convert(*s);
    ASSERT_EQ(im.t.cam.size(), 1u);
    const Cam_area0 &c = im.t.cam[0].h;
    EXPECT_EQ(im.t.obj.at(c.cam_eye_obj).h.obj_parent_link, 3u);
    EXPECT_EQ(im.t.obj.at(c.cam_eye_obj).h.obj_type, 0u);
    EXPECT_EQ(name_of(im.t, im.t.obj[c.cam_lookat_obj].h.obj_name_index), "cam_lookat");
    scene3d::Scene scene = scene3d::build_scene(im.t);
    ASSERT_EQ(scene.cameras.size(), 1u);
    EXPECT_NEAR(scene.cameras[0].eye[1], 10, 1e-5);
    EXPECT_NEAR(scene.cameras[0].eye[2], 5, 1e-5);
    EXPECT_NEAR(scene.cameras[0].at[2], 4, 1e-5);
    // The library's half horizontal angle of 45 degrees at aspect 2: 2 atan(tan 45 / 2) vertically.
    EXPECT_NEAR(c.cam_fovy, 2 * std::atan(0.5) * 180 / M_PI, 1e-3);
}

TEST(ImportScene, ScaleAndUpAxisTurnTheWholeModel) {
    model::ImportOptions o;
    o.scale = 2;
    o.up_axis = 'z';
    Imported im = convert(*two_quads(), o);
    scene3d::Scene scene = scene3d::build_scene(im.t);
    // The quads stood in the XY plane; standing on Z they lie in XZ, twice as large, +Y up -> -Z.
    EXPECT_NEAR(scene.bounds_max[0], 12, 1e-4);
    EXPECT_NEAR(scene.bounds_max[1], 0, 1e-4);
    EXPECT_NEAR(scene.bounds_min[2], -2, 1e-4);
}

// Key times at 25 ticks a second become frames at 30; a turn from 170 to -170 degrees about Y is
// kept as 170 to 190, the short way round.
TEST(ImportScene, NodeChannelsBecomeKeyFramesThatTurnTheShortWay) {
    auto s = two_quads();
    auto *ch = new aiNodeAnim;
    ch->mNodeName = aiString("a");
    ch->mNumRotationKeys = 2;
    ch->mRotationKeys = new aiQuatKey[2];
    ch->mRotationKeys[0] = aiQuatKey(0, aiQuaternion(aiVector3D(0, 1, 0), 170 * M_PI / 180));
    ch->mRotationKeys[1] = aiQuatKey(50, aiQuaternion(aiVector3D(0, 1, 0), -170 * M_PI / 180));
    auto *anim = new aiAnimation;
    anim->mTicksPerSecond = 25;
    anim->mNumChannels = 1;
    anim->mChannels = array<aiNodeAnim>({ch});
    s->mNumAnimations = 1;
    s->mAnimations = array<aiAnimation>({anim});
    Imported im = convert(*s);
    const AnimGroup &g = im.t.animg.at(im.t.obj[1].h.obj_anim_link);
    EXPECT_EQ(g.h.anim_type, ANIM_TYPE_KEY);
    ASSERT_EQ(g.Anim.size(), 2u);
    EXPECT_EQ(g.Anim[0].key_anim.key, 0u);
    EXPECT_EQ(g.Anim[0].key_anim.next_key, 60u);
    EXPECT_EQ(g.Anim[1].key_anim.key, 60u);
    float y0 = g.Anim[0].key_anim.rotate_axis_y, y1 = g.Anim[1].key_anim.rotate_axis_y;
    float turn = y1 - y0;
    EXPECT_NEAR(std::fabs(turn), 20, 1e-3) << y0 << " -> " << y1;
}

TEST(Transforms, PosesGiveBackTheirMatrices) {
    const float cases[][9] = {{1, 2, 3, 10, 20, 30, 1, 1, 1},
                              {0, 0, 0, -90, 0, 0, 2, 2, 2},
                              {0, 0, 0, 0, 89.99f, 0, 1, 3, 1},
                              {5, 0, 0, 170, -45, 100, 0.5f, 1, 2},
                              {0, 0, 0, 0, 90, 0, 1, 1, 1}};
    for (const auto &c : cases) {
        model::PoseValues p;
        p.translate = {c[0], c[1], c[2]};
        p.rotate = {c[3], c[4], c[5]};
        p.scale = {c[6], c[7], c[8]};
        aiMatrix4x4 m = model::matrix_of_pose(p);
        bool exact;
        model::PoseValues back = model::pose_of_matrix(m, exact);
        EXPECT_TRUE(exact);
        aiMatrix4x4 again = model::matrix_of_pose(back);
        // And the scene model's matrix of the pose it made is the same matrix.
        scene3d::Mat4 model = scene3d::pose_matrix({{back.translate.x, back.translate.y, back.translate.z},
                                                    {back.rotate.x, back.rotate.y, back.rotate.z},
                                                    {back.scale.x, back.scale.y, back.scale.z}},
                                                   scene3d::RotationOrder::XYZ);
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned col = 0; col < 4; ++col) {
                EXPECT_NEAR(again[r][col], m[r][col], 1e-4) << c[3] << " " << c[4] << " " << c[5];
                EXPECT_NEAR(model[4 * col + r], m[r][col], 1e-4) << c[3] << " " << c[4] << " " << c[5];
            }
    }
    aiMatrix4x4 shear;
    shear.a2 = 1;
    bool exact = true;
    model::pose_of_matrix(shear, exact);
    EXPECT_FALSE(exact);
}

// Pictures of each size land in the richest format that fits 4 KB, at sides of powers of two. (An
// 8-bit index never wins there: 4096 texels and a 256-entry palette pass 4 KB, 2048 fit in 16 bits.)
TEST(FitTexture, TheRichestFormatThatFitsTheTextureMemory) {
    struct Case {
        unsigned w, h;
        u32 type;
        unsigned out_w, out_h;
    } cases[] = {
        {32, 32, model::kTexRgba16, 32, 32}, {64, 32, model::kTexRgba16, 64, 32},
        {40, 24, model::kTexRgba16, 32, 32}, {1, 1, model::kTexRgba16, 4, 4},
        {48, 48, model::kTexCi4, 64, 64},    {64, 64, model::kTexCi4, 64, 64},
        {60, 30, model::kTexRgba16, 64, 32}, {256, 256, model::kTexCi4, 64, 64},
        {4096, 4, model::kTexCi4, 1024, 4},  {128, 16, model::kTexRgba16, 128, 16},
    };
    for (const Case &c : cases) {
        model::Picture p{c.w, c.h, std::vector<std::uint8_t>(std::size_t(c.w) * c.h * 4, 200)};
        model::ConsoleTexture t = model::fit_texture(p);
        EXPECT_EQ(t.tex_type, c.type) << c.w << "x" << c.h;
        EXPECT_EQ(t.width, c.out_w) << c.w << "x" << c.h;
        EXPECT_EQ(t.height, c.out_h) << c.w << "x" << c.h;
        unsigned bits = c.type == model::kTexRgba16 ? 16 : c.type == model::kTexCi8 ? 8 : 4;
        unsigned palette = bits == 16 ? 0 : 2u << bits;
        EXPECT_EQ(t.data.size(), t.width * t.height * bits / 8 + palette);
        EXPECT_LE(t.data.size(), model::kTextureMemory);
    }
}

// A picture of few colours comes back through the scene model's texel decoder exactly (to 5 bits a
// channel), upside down as texel rows run, in every format.
TEST(FitTexture, PaletteTexturesDecodeToThePictureColours) {
    const std::uint8_t colours[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}};
    for (unsigned side : {32u, 64u, 256u}) {
        model::Picture p{side, side / 2, {}};
        for (unsigned y = 0; y < p.height; ++y)
            for (unsigned x = 0; x < p.width; ++x) {
                const std::uint8_t *c = colours[(x * 4 / side + 2 * (y * 2 >= p.height)) % 4];
                p.rgba.insert(p.rgba.end(), c, c + 4);
            }
        model::ConsoleTexture t = model::fit_texture(p);
        std::optional<scene3d::RgbaImage> img = scene3d::decode_texels(t.tex_type, t.data, t.width, t.height);
        ASSERT_TRUE(img) << side;
        // Texel row 0 is the picture's bottom row: the bottom-left colour is colours[2].
        EXPECT_EQ(std::memcmp(&img->rgba[0], colours[2], 4), 0) << side << " " << t.format;
        // The last texel is the picture's top right: the clear white.
        const std::uint8_t *last = &img->rgba[img->rgba.size() - 4];
        EXPECT_EQ(std::memcmp(last, colours[3], 4), 0) << side << " " << t.format;
        EXPECT_FALSE(t.reduced && t.width == side) << "four colours fit every palette";
    }
}

} // namespace
