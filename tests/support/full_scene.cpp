/*
 * Describes one small scene through chained builder calls, with most links written as literal
 * indices. An index is an item's position in its own list, so inserting or reordering items
 * changes what the numbers point to. Links may point forward: the root names child 1 before that
 * object is added.
 */
#include "tests/support/full_scene.h"

namespace sb {

namespace {

// Each call below uses a different fill value, so a block that ends up in the wrong place can be
// told apart.
Bytes block(size_t n, uint8_t fill) {
    return Bytes(n, fill);
}

} // namespace

void describeFullScene(SceneBuilder &b) {
    b.header().kExt(block(8, 0xa1)).uExt(block(4, 0xa2));
    b.scene().name("world").cfg(3).objLink(0).envLink(0).camLink(0).lightLink(0).lightLink(1).kExt(
        block(4, 1));
    b.addEnv().name("sky").fog(1, 0x808080ff, 10, 100).uExt(block(12, 2));
    b.list(ListKind::Env).kExt(block(4, 3)).uExt(block(8, 4));
    b.addCamera().name("eye").perspective(45, 1.33f, 1).objects(1, 0, kNone);
    b.addLight(0).ambient(0.1f, 0.1f, 0.1f).directional(1, 1, 1, 0, -1, 0).directional(1, 0, 0, 1, 0, 0);
    b.addLight(1).positional(1, 1, 1, 0, 5, 0, 0.5f, 0.25f).kExt(block(4, 5));
    auto root =
        b.addObject().name("root").shapeLink(0).matLink(0).animLink(0).child(1).lod(10, 1).uExt(block(4, 6));
    b.addObject().name("leaf").parent(root.index()).shapeLink(0);
    b.list(ListKind::Obj).uExt(block(4, 7));
    b.addShape().name("cube").matLink(0).partLink(0).partLink(1);
    b.addPart().matIndex(0).tris(0, 6);
    b.addPart().kExt(block(8, 8));
    b.addMaterial().name("paint").tex(0).tex(1);
    b.addTexture().still(16, 16, 16, 16, 0, 0, 0);
    // The image keys name images 0 and 1, so both images below are needed.
    b.addTexture().animated(16, 16).scaleKey(0, 8, 8).imageKey(0, 0).imageKey(4, 1);
    b.addTexImage(block(512, 0x55));
    b.addTexImage(block(33, 0x66));
    b.addAnimGroup(2).frame({}).frame({});
    b.addAnimGroup(3).key(0, 1, 0, {}).key(1, 0, 0, {});
    b.addAnimGroup(4).billboard(0, 1);
    b.addAnimGroup(1);
    uint32_t v = b.addVertexGroup(kNone, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    uint32_t s = b.addStGroup({0, 0, 1, 0, 0, 1});
    b.addColorGroup(false, {1, 0, 0, 1});
    b.addColorGroup(true, {1, 1, 1, 1, 0, 0, 0, 1});
    b.addNormalGroup(false, {0, 0, 1});
    b.addNormalGroup(true, {0, 0, 1});
    // Nine vertex floats and six texture floats each make three points, so corners 0, 1 and 2 are
    // valid in both groups.
    b.addTriangleGroup(kNone, v, s, {Triangle{{0, 1, 2}, {0, 1, 2}}});
    b.raw(ListKind::Coll).addItem({0x000d0100, 0, 24, 24, kNone, 0});
    b.raw(ListKind::Switch).bytes(block(16, 9));
    b.list(ListKind::Name).uExt(block(4, 10));
}

} // namespace sb
