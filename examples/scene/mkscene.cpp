// mkscene [--plain] OUT: writes the bundled example scene (examples/scene.tavo, or with --plain
// examples/scene-plain.tavo, the same scene without its extension block).
//
// The scene below is the source of that file: a table with four legs, a spinning textured globe
// with two lower levels of detail, a billboard sign with a blinking emblem, a camera rig, a sun
// and a lamp, fog, and the geometry, collision and switch lists they use. Every list kind is
// present and every link points at a real item, so the graph editor shows the whole chain
// scene -> objects -> shapes -> parts -> materials -> textures -> images.
#include "examples/scene/geometry.h"
#include "examples/scene/pictures.h"
#include "platform/files/usage.h"
#include "tests/support/scene_builder.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

using sb::kNone;

namespace {

// Object numbers, in list order.
enum Obj : uint32_t { TABLE, LEG0, LEG1, LEG2, LEG3, GLOBE, GLOBE_MID, GLOBE_LOW, SIGN, CAM_EYE, CAM_TARGET };
enum Shape : uint32_t {
    TABLE_TOP_SHAPE,
    LEG_SHAPE,
    GLOBE_SHAPE,
    GLOBE_MID_SHAPE,
    GLOBE_LOW_SHAPE,
    SIGN_SHAPE
};
enum Mat : uint32_t { WOOD, CHECKER_MAT, EMBLEM_MAT, GOLD };
enum Tex : uint32_t { CHECKER_TEX, EMBLEM_TEX };
enum Img : uint32_t { CHECKER_IMG, EMBLEM_IMG0, EMBLEM_IMG1 };
enum Anim : uint32_t { TABLE_POSE, GLOBE_SPIN, CAMERA_DOLLY, SIGN_FACE };
enum TriGroup : uint32_t { CUBE_TRIS, OCTAHEDRON_TRIS, TETRAHEDRON_TRIS, QUAD_TRIS };

constexpr uint32_t kRgba16 = 0x205, kRgba32 = 0x405;
constexpr uint32_t kOpaSurf = 0x00d00000, kXluSurf = 0x00500000;
constexpr uint32_t kBillboardObject = 2, kNullObject = 0;

void addGeometry(sb::SceneBuilder &b) {
    // Corner colours are white: the materials give the colours (docs/scene-geometry.md multiplies them).
    const float white[4] = {1, 1, 1, 1};
    addMesh(b, cubeMesh(), b.addName("cube_mesh").index(), white);
    addMesh(b, octahedronMesh(), b.addName("octahedron_mesh").index(), white);
    addMesh(b, tetrahedronMesh(), b.addName("tetrahedron_mesh").index(), white);
    addMesh(b, quadMesh(), b.addName("quad_mesh").index(), white);

    // One collision group holding a box around the table: group tag, own index, header size,
    // size, name, item count; then the box item (tag, own index, header size, size, name, type 5
    // = box) with its three lengths.
    sb::Words box = {
        0x000d0101,      0, 24, 36, b.addName("table_box").index(), 5, sb::floatBits(2), sb::floatBits(1),
        sb::floatBits(2)};
    b.raw(sb::ListKind::Coll).addGroup(0x000d0100, {kNone, 1}, box);

    // One switch between the globe's detail levels: tag, own index, size, link list type
    // (objects), default link, case count, condition, two block lengths, case values, targets.
    b.raw(sb::ListKind::Switch)
        .addItem({0x00130100, 0, 52, 2, GLOBE, 2, 0, 0, 0, 0, 1, GLOBE_MID, GLOBE_LOW});
}

void addObjects(sb::SceneBuilder &b) {
    b.addObject()
        .name("table")
        .shapeLink(TABLE_TOP_SHAPE)
        .matLink(WOOD)
        .animLink(TABLE_POSE)
        .collLink(0)
        .child(LEG0)
        .child(LEG1)
        .child(LEG2)
        .child(LEG3);
    for (uint32_t leg = LEG0; leg <= LEG3; ++leg)
        b.addObject()
            .name("leg_" + std::to_string(leg - LEG0))
            .parent(TABLE)
            .shapeLink(LEG_SHAPE)
            .matLink(WOOD);
    b.addObject()
        .name("globe")
        .shapeLink(GLOBE_SHAPE)
        .animLink(GLOBE_SPIN)
        .lod(30, GLOBE_MID)
        .lod(120, GLOBE_LOW);
    b.addObject().name("globe_mid").shapeLink(GLOBE_MID_SHAPE).matLink(CHECKER_MAT);
    b.addObject().name("globe_low").shapeLink(GLOBE_LOW_SHAPE).matLink(CHECKER_MAT);
    b.addObject()
        .name("sign")
        .type(kBillboardObject)
        .billboard(1)
        .render(0, kXluSurf, 0, 0)
        .shapeLink(SIGN_SHAPE)
        .matLink(EMBLEM_MAT)
        .animLink(SIGN_FACE);
    b.addObject().name("camera_eye").type(kNullObject).animLink(CAMERA_DOLLY);
    b.addObject().name("camera_target").type(kNullObject);
}

void addShapesAndParts(sb::SceneBuilder &b) {
    b.addShape().name("table_top").triLink(CUBE_TRIS).partLink(0);
    b.addShape().name("leg").triLink(CUBE_TRIS).partLink(1);
    b.addShape().name("globe_body").triLink(OCTAHEDRON_TRIS).matLink(CHECKER_MAT).partLink(2).partLink(3);
    b.addShape().name("globe_mid_body").triLink(TETRAHEDRON_TRIS).partLink(4);
    b.addShape().name("globe_low_body").triLink(QUAD_TRIS).partLink(5);
    b.addShape().name("sign_board").triLink(QUAD_TRIS).partLink(6);

    b.addPart().name("top_faces").matIndex(WOOD).triGroup(CUBE_TRIS).tris(0, 12);
    b.addPart().name("leg_faces").triGroup(CUBE_TRIS).tris(0, 12); // takes the object's material
    b.addPart().name("globe_north").matIndex(CHECKER_MAT).triGroup(OCTAHEDRON_TRIS).tris(0, 4);
    b.addPart().name("globe_south").matIndex(GOLD).triGroup(OCTAHEDRON_TRIS).tris(4, 4);
    b.addPart().name("mid_faces").matIndex(CHECKER_MAT).triGroup(TETRAHEDRON_TRIS).tris(0, 4);
    b.addPart().name("low_faces").matIndex(CHECKER_MAT).triGroup(QUAD_TRIS).tris(0, 2);
    b.addPart().name("sign_faces").matIndex(EMBLEM_MAT).triGroup(QUAD_TRIS).tris(0, 2);
}

void addMaterialsAndTextures(sb::SceneBuilder &b) {
    b.addMaterial().name("wood").shade(1).prim(0.55f, 0.35f, 0.2f, 1);
    b.addMaterial().name("checker").shade(1).tex(CHECKER_TEX);
    b.addMaterial().name("emblem").shade(0).prim(1, 1, 1, 0.9f).tex(EMBLEM_TEX);
    b.addMaterial().name("gold").shade(1).prim(1, 0.8f, 0.2f, 1).usrFlag(0, 1);

    b.addTexture().name("checker_picture").type(kRgba16).still(32, 32, 32, 32, 0, 0, CHECKER_IMG);
    b.addTexture()
        .name("emblem_picture")
        .type(kRgba32)
        .frameRate(4)
        .animated(16, 16)
        .scaleKey(0, 16, 16)
        .offsetKey(0, 0, 0)
        .imageKey(0, EMBLEM_IMG0)
        .imageKey(8, EMBLEM_IMG1);

    b.addTexImage(checkerRgba16(32, 32, 8, rgba16(240, 240, 240, true), rgba16(40, 90, 200, true)));
    b.addTexImage(emblemRgba32(16, 0));
    b.addTexImage(emblemRgba32(16, 1));
}

void addAnimations(sb::SceneBuilder &b) {
    // The table top: the unit cube flattened to a slab one unit above the floor.
    sb::Transform pose;
    pose.translate[1] = 1;
    pose.scale[0] = 2;
    pose.scale[1] = 0.15f;
    pose.scale[2] = 1.25f;
    b.addAnimGroup(0).name("table_pose").frame(pose);

    auto spin = b.addAnimGroup(2).name("globe_spin").frameRate(8).loop(1);
    for (int f = 0; f < 8; ++f) {
        sb::Transform t;
        t.translate[1] = 3;
        t.rotate_axis[1] = 45.0f * f;
        spin.frame(t);
    }

    auto dolly = b.addAnimGroup(3).name("camera_dolly").frameRate(30);
    const float z[3] = {12, 8, 12};
    for (uint32_t k = 0; k < 3; ++k) {
        sb::Transform t;
        t.translate[1] = 4;
        t.translate[2] = z[k];
        dolly.key(30 * k, k < 2 ? 30 * (k + 1) : 0, 1, t);
    }

    b.addAnimGroup(4).name("sign_face").billboard(CAM_EYE, CAM_TARGET);
}

void addViewAndLights(sb::SceneBuilder &b) {
    b.addEnv().name("haze").fog(1, 0xc0d0e0ff, 50, 400).fill(0x203040ff, 0xfffc).bgSprite(kNone, 0);
    b.addCamera()
        .name("main_camera")
        .clip(1, 1000, 1, -1, 0.75f, -0.75f)
        .perspective(45, 4.0f / 3, 1)
        .objects(CAM_TARGET, CAM_EYE, kNone);
    b.addLight(0)
        .name("sun")
        .ambient(0.2f, 0.2f, 0.25f)
        .directional(1, 0.95f, 0.8f, -0.5f, -1, -0.3f)
        .directional(0.2f, 0.2f, 0.4f, 0.3f, 1, 0.2f);
    b.addLight(1).name("lamp").positional(1, 0.8f, 0.5f, 0, 3, 2, 30, 60);
}

// `withExtension`: a user block in the file header, which the library carries and the older rules
// refuse; the plain example leaves it out so that the older tools have a scene to read.
void describeScene(sb::SceneBuilder &b, bool withExtension) {
    if (withExtension) {
        // Padded to whole words so that the lists stay word-aligned.
        const std::string note = "Ovi example scene, made by mkscene";
        sb::Bytes block(note.begin(), note.end());
        block.resize((note.size() + 4) / 4 * 4, 0);
        b.header().uExt(block);
    }
    b.scene()
        .name("example")
        .objLink(TABLE)
        .objLink(GLOBE)
        .objLink(SIGN)
        .objLink(CAM_EYE)
        .objLink(CAM_TARGET)
        .envLink(0)
        .camLink(0)
        .lightLink(0)
        .lightLink(1);
    addViewAndLights(b);
    addObjects(b);
    addShapesAndParts(b);
    addMaterialsAndTextures(b);
    addAnimations(b);
    addGeometry(b);
}

} // namespace

int main(int argc, char **argv) {
    const bool plain = argc == 3 && std::strcmp(argv[1], "--plain") == 0;
    if (cli::asks_for_help(argc, argv) || argc != 2 + plain)
        return cli::usage("usage: mkscene [--plain] OUT\n"
                          "  writes the example scene to OUT (examples/scene.tavo); with --plain, the same\n"
                          "  scene without its extension block (examples/scene-plain.tavo), which the\n"
                          "  tools that apply the older rules (tavocheck, tavorewrite) also read\n",
                          cli::asks_for_help(argc, argv));
    try {
        sb::SceneBuilder b;
        describeScene(b, !plain);
        b.writeFile(argv[plain ? 2 : 1]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "mkscene: %s\n", e.what());
        return 1;
    }
    return 0;
}
