// The 3-D view tests' scene.
#include "tests/editor/view3d_scene.h"

#include "examples/scene/geometry.h"

#include <string>

namespace view3d_scene {

namespace {

void placed(sb::SceneBuilder &b, const char *name, float x, float y, float z) {
    // A group with a single frame holds a fixed pose. Only the translation is set; the rest of the
    // transform keeps its defaults. Groups are numbered in the order of these calls.
    sb::Transform pose;
    pose.translate[0] = x;
    pose.translate[1] = y;
    pose.translate[2] = z;
    b.addAnimGroup(0).name(name).frame(pose);
}

// The camera rig: eye object `eye`, look-at object `eye + 1`, placed by anim groups `anim`,
// `anim + 1`.
void camera(sb::SceneBuilder &b, uint32_t eye, uint32_t anim, const float from[3], const float to[3]) {
    // `eye` and `anim` must equal the number of objects and anim groups added so far, because the
    // new records take the next indices.
    b.addObject().name("camera_eye").type(0).animLink(anim);
    b.addObject().name("camera_target").type(0).animLink(anim + 1);
    placed(b, "eye_pose", from[0], from[1], from[2]);
    placed(b, "target_pose", to[0], to[1], to[2]);
    // The look-at object goes first and the eye second.
    b.addCamera()
        .name("camera")
        .clip(0.5f, 500, 1, -1, 0.75f, -0.75f)
        .perspective(45, 4.0f / 3, 1)
        .objects(eye + 1, eye, sb::kNone);
    b.scene().objLink(eye).objLink(eye + 1).camLink(0);
}

} // namespace

sb::Bytes twoCubes() {
    sb::SceneBuilder b;
    const float white[4] = {1, 1, 1, 1};
    uint32_t cube = addMesh(b, cubeMesh(), b.addName("cube_mesh").index(), white);
    const char *names[2] = {"left", "right"};
    for (uint32_t i = 0; i < 2; ++i) {
        // One index serves object, shape, part, material and anim group alike, so each kind must
        // be added in left, right order; the materials follow after the loop. Both cubes share the
        // one mesh, 12 triangles for six faces.
        b.addObject().name(names[i]).shapeLink(i).animLink(i);
        b.addShape().name(std::string(names[i]) + "_shape").triLink(cube).partLink(i);
        b.addPart().name(std::string(names[i]) + "_faces").matIndex(i).triGroup(cube).tris(0, 12);
        placed(b, names[i], i == 0 ? -1.5f : 1.5f, 0, 0);
        b.scene().objLink(i);
    }
    b.addMaterial().name("red").shade(1).prim(0.9f, 0.1f, 0.1f, 1);
    b.addMaterial().name("blue").shade(1).prim(0.1f, 0.2f, 0.9f, 1);
    const float from[3] = {0, 0, 8}, to[3] = {0, 0, 0};
    // Two objects and two anim groups exist by now, so the rig starts at 2 in both.
    camera(b, 2, 2, from, to);
    b.addEnv().name("backdrop").fog(0, 0x000000ff, 100, 200).fill(0x303030ff, 0xfffc).bgSprite(sb::kNone, 0);
    b.scene().name("two_cubes").envLink(0);
    return b.build();
}

} // namespace view3d_scene
