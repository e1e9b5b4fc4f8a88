/*
 * Fills a SceneBuilder with a synthetic scene scaled to a byte target. The target is split into
 * shares, which become counts of objects, images and geometry rounds, and one helper per area then
 * adds the items. Links are mostly index arithmetic and not returned handles, so an object can
 * name a shape that is added later, but each helper must add exactly as many items as the others
 * assume. One random generator runs through views, geometry and animations, so an extra draw or a
 * changed order alters the values that follow.
 */
#include "tests/support/big_scene.h"

#include <string>

namespace sb {

namespace {

// Deterministic values; the scene must be the same on every run and machine.
struct XorShift {
    // The seed must not be zero: shifts and exclusive-ors of zero give zero again, and the
    // sequence would never leave it.
    uint32_t s = 0x9e3779b9;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Gives values from 0 to 0.9999 in steps of 0.0001, so 1 is not reached.
    float unit() { return static_cast<float>(next() % 10000) / 10000.0f; }
};

// Budgets as shares of the target size: the structured lists take about half, texture images an
// eighth, and the raw geometry lists fill the rest.
constexpr double kStructuredShare = 0.45;
// Together with the structured share this leaves 0.425 of the target for raw geometry.
constexpr double kImageShare = 0.125;
constexpr uint32_t kBytesPerUnit = 680; // object + shape + two parts + material + names, measured
constexpr uint32_t kFamily = 8;         // a root object and its seven children
constexpr uint32_t kImageSide = 32;     // 32 x 32 RGBA32 texels: 4 KB per image
constexpr uint32_t kGroupPoints = 256;  // points per raw geometry group
constexpr uint32_t kGroupTris = 128;    // triangles per triangle group
constexpr uint32_t kTrisPerPart = 16;

// The casts keep the low eight bits, so each channel wraps. The index i shifts red and green to
// make neighbouring images differ; the pattern repeats after 256 images.
Bytes picture(uint32_t i) {
    Bytes texels;
    texels.reserve(4 * kImageSide * kImageSide);
    for (uint32_t y = 0; y < kImageSide; ++y) {
        for (uint32_t x = 0; x < kImageSide; ++x) {
            texels.push_back(static_cast<uint8_t>(x * 8 + i));
            texels.push_back(static_cast<uint8_t>(y * 8 + i * 3));
            texels.push_back(static_cast<uint8_t>((x ^ y) * 8));
            texels.push_back(0xff);
        }
    }
    return texels;
}

Transform randomTransform(XorShift &rnd) {
    Transform t;
    for (int a = 0; a < 3; ++a) {
        t.translate[a] = rnd.unit() * 100;
        t.rotate_axis[a] = rnd.unit() * 360;
    }
    return t;
}

void addViews(SceneBuilder &b, XorShift &rnd) {
    for (uint32_t e = 0; e < 4; ++e) {
        b.addEnv().name("env_" + std::to_string(e)).fog(1, rnd.next(), 10, 500).fill(rnd.next(), 0xfffc);
        b.scene().envLink(e);
    }
    for (uint32_t c = 0; c < 8; ++c) {
        b.addCamera()
            .name("cam_" + std::to_string(c))
            .clip(1, 1000, 1, -1, 1, -1)
            .perspective(45, 1.33f, 1)
            .objects(c * kFamily, c * kFamily + 1, kNone);
        b.scene().camLink(c);
    }
    for (uint32_t l = 0; l < 8; ++l) {
        // The number given to addLight and the branch below both follow l % 2, so even lights get
        // only directional records and odd ones only positional records.
        auto light = b.addLight(l % 2).name("light_" + std::to_string(l)).ambient(0.1f, 0.1f, 0.1f);
        for (int r = 0; r < 2; ++r) {
            if (l % 2 == 0)
                light.directional(rnd.unit(), rnd.unit(), rnd.unit(), 0, -1, 0);
            else
                light.positional(rnd.unit(), rnd.unit(), rnd.unit(), rnd.unit() * 10, 5, 0, 30, 60);
        }
        b.scene().lightLink(l);
    }
}

// Objects come in families of a root and its children; roots hang from the scene, every fourth
// root has two level-of-detail links to its neighbours' roots, and every root has an animation.
void addObjects(SceneBuilder &b, uint32_t units, uint32_t materials, uint32_t animGroups) {
    for (uint32_t o = 0; o < units; ++o) {
        auto obj = b.addObject().name("obj_" + std::to_string(o)).shapeLink(o).matLink(o % materials);
        // Rounds down to the first object of the family: object 13 gives 13 - 5 = 8.
        uint32_t root = o - o % kFamily;
        if (o != root) {
            obj.parent(root);
            continue;
        }
        b.scene().objLink(o);
        // The modulo matters when the last family is incomplete: 26 units have four roots but 26 /
        // 8 = 3 animation groups, so root 24 uses group 0 again.
        obj.animLink((o / kFamily) % animGroups);
        // The second bound cuts the last family short: with 26 units, root 24 gets only child 25.
        for (uint32_t c = o + 1; c < o + kFamily && c < units; ++c)
            obj.child(c);
        // Both targets must exist, so the farther one is checked. With 24 units, root 0 links to 8
        // and 16.
        if ((o / kFamily) % 4 == 0 && o + 2 * kFamily < units)
            obj.lod(50, o + kFamily).lod(200, o + 2 * kFamily);
    }
}

// Shape s owns parts 2s and 2s + 1. The parts are added in the same loop, two per shape, which
// keeps their positions in step with those links.
void addShapesPartsMaterials(SceneBuilder &b, uint32_t units, uint32_t textures, uint32_t triGroups) {
    for (uint32_t s = 0; s < units; ++s) {
        b.addShape()
            .name("shape_" + std::to_string(s))
            .triLink(s % triGroups)
            .matLink(s)
            .partLink(2 * s)
            .partLink(2 * s + 1);
        for (uint32_t p = 2 * s; p < 2 * s + 2; ++p) {
            auto part = b.addPart().name("part_" + std::to_string(p)).triGroup(s % triGroups);
            // The start wraps within the group: part 9 gives 144 % 128 = 16 and takes triangles 16
            // to 31. Because 128 is a multiple of 16, no range runs past the end.
            part.tris((p * kTrisPerPart) % kGroupTris, kTrisPerPart);
            part.matIndex(p % 3 == 0 ? kNoMat : s);
        }
        auto mat = b.addMaterial().name("mat_" + std::to_string(s)).shade(1).tex(s % textures);
        // Every third material gets a second texture. The modulo wraps it to texture 0 after the
        // last one, and with a single texture both links are the same.
        if (s % 3 == 0)
            mat.tex((s + 1) % textures);
    }
}

void addTextures(SceneBuilder &b, uint32_t textures, uint32_t images) {
    for (uint32_t t = 0; t < textures; ++t) {
        auto tex = b.addTexture().name("tex_" + std::to_string(t)).type(0x405);
        // Texture 0 meets this test too, so even the smallest scene has an animated texture.
        if (t % 16 != 0) {
            tex.still(kImageSide, kImageSide, kImageSide, kImageSide, 0, 0, t % images);
            continue;
        }
        tex.animated(kImageSide, kImageSide)
            .frameRate(8)
            .scaleKey(0, 32, 32)
            .scaleKey(8, 16, 16)
            .offsetKey(0, 0, 0);
        // Keys fall at 0, 4, 8 and 12 and use four successive images, wrapping to image 0 past the
        // end.
        for (uint32_t k = 0; k < 4; ++k)
            tex.imageKey(4 * k, (t + k) % images);
    }
    for (uint32_t i = 0; i < images; ++i)
        b.addTexImage(picture(i));
}

void addAnimations(SceneBuilder &b, uint32_t groups, uint32_t units, XorShift &rnd) {
    const uint32_t types[4] = {0, 2, 3, 4};
    for (uint32_t g = 0; g < groups; ++g) {
        // Cycles through the four types, so any four successive groups cover them all. The
        // branches below add the records that suit each type.
        uint32_t type = types[g % 4];
        auto anim = b.addAnimGroup(type).name("anim_" + std::to_string(g)).frameRate(30).loop(1);
        if (type == 0)
            anim.frame(randomTransform(rnd));
        if (type == 2) {
            for (int f = 0; f < 4; ++f)
                anim.frame(randomTransform(rnd));
        }
        if (type == 3) {
            for (uint32_t k = 0; k < 3; ++k)
                anim.key(10 * k, 10 * (k + 1), 1, randomTransform(rnd));
        }
        if (type == 4)
            anim.billboard(g % units, (g + 1) % units);
    }
}

std::vector<float> randomFloats(XorShift &rnd, size_t n) {
    std::vector<float> v(n);
    for (float &x : v)
        x = rnd.unit() * 2 - 1;
    // The values run from -1 to 0.9998.
    return v;
}

// Raw geometry in rounds of one group per list until the budget is spent; returns the number of
// triangle groups.
uint32_t addGeometry(SceneBuilder &b, uint64_t budget, XorShift &rnd) {
    // Bytes of group data in one round: one vertex, one texture-coordinate, two colour, one normal
    // and one triangle group. With the constants above this is 26300, so a 64 MB target, with
    // about 28.5 million bytes for raw geometry, gives 1084 rounds.
    const uint64_t round = (24 + 12 * kGroupPoints) + (20 + 8 * kGroupPoints) + 2 * (20 + 16 * kGroupPoints) +
                           (20 + 12 * kGroupPoints) + (64 + 76 * kGroupTris) + 5 * 4;
    // At least one round is made even for a zero budget, because the result is later used as a
    // divisor in s % triGroups.
    uint32_t rounds = static_cast<uint32_t>(std::max<uint64_t>(1, budget / round));
    for (uint32_t r = 0; r < rounds; ++r) {
        uint32_t v = b.addVertexGroup(kNone, randomFloats(rnd, 3 * kGroupPoints));
        uint32_t st = b.addStGroup(randomFloats(rnd, 2 * kGroupPoints));
        // The flag alternates, and the second colour group takes the opposite value, so every
        // round has one of each kind.
        b.addColorGroup(r % 2 == 1, randomFloats(rnd, 4 * kGroupPoints));
        b.addColorGroup(r % 2 == 0, randomFloats(rnd, 4 * kGroupPoints));
        b.addNormalGroup(r % 2 == 1, randomFloats(rnd, 3 * kGroupPoints));
        std::vector<Triangle> tris(kGroupTris);
        for (uint32_t t = 0; t < kGroupTris; ++t) {
            // One index serves both lists. It stays below 256, the number of points in the vertex
            // group as well as in the texture-coordinate group.
            for (int c = 0; c < 3; ++c)
                tris[t].vtx[c] = tris[t].st[c] = rnd.next() % kGroupPoints;
        }
        b.addTriangleGroup(kNone, v, st, tris);
        // A box collision item and a two-way switch for every round.
        Words box = {0x000d0101, 0, 24, 36, kNone, 5, floatBits(1), floatBits(1), floatBits(1)};
        b.raw(ListKind::Coll).addGroup(0x000d0100, {kNone, 1}, box);
        b.raw(ListKind::Switch).addItem({0x00130100, r, 52, 2, r, 2, 0, 0, 0, 0, 1, r + 1, r + 2});
    }
    return rounds;
}

} // namespace

// Works out all counts first, since the helpers use them as loop limits and as divisors for
// wrapping links. For 64 MB this gives 44410 units, 88820 parts, 11102 textures, 2048 images and
// 5551 animation groups. Tiny targets are raised to 24 units and at least one of everything else.
BigSceneCounts describeBigScene(SceneBuilder &b, uint64_t targetBytes) {
    XorShift rnd;
    BigSceneCounts n;
    uint32_t units = static_cast<uint32_t>(
        std::max<uint64_t>(3 * kFamily, targetBytes * kStructuredShare / kBytesPerUnit));
    n.objects = n.shapes = n.materials = units;
    n.parts = 2 * units;
    n.textures = std::max<uint32_t>(1, units / 4);
    n.images = static_cast<uint32_t>(
        std::max<uint64_t>(1, targetBytes * kImageShare / (4 * kImageSide * kImageSide)));
    n.animGroups = std::max<uint32_t>(1, units / kFamily);

    b.scene().name("big_scene");
    addViews(b, rnd);
    // The subtraction is unsigned, so the amount taken off is capped at the target to keep it from
    // wrapping to a huge budget.
    uint64_t rawBudget =
        targetBytes - std::min<uint64_t>(targetBytes, targetBytes * (kStructuredShare + kImageShare));
    // Geometry comes before the shapes because they need the number of triangle groups to choose
    // from.
    uint32_t triGroups = addGeometry(b, rawBudget, rnd);
    addObjects(b, units, n.materials, n.animGroups);
    addShapesPartsMaterials(b, units, n.textures, triGroups);
    addTextures(b, n.textures, n.images);
    addAnimations(b, n.animGroups, units, rnd);
    // Read last, once every helper has added its named items.
    n.names = b.count(ListKind::Name);
    return n;
}

} // namespace sb
