// gen_mesh_scene OUT [TRIANGLES]: writes a scene of drawable geometry for the 3-D benchmarks: a
// rolling landscape of 4 x 4 tiles (about TRIANGLES triangles in all, 1,000,000 by default), each tile
// its own object, shape, part and vertex, normal, colour and texture-coordinate groups, half of them
// textured with a checker; a camera above the front edge, a sun and fog. Follows
// docs/scene-geometry.md. The same count always gives the same file.
#include "platform/files/usage.h"
#include "tests/support/scene_builder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

constexpr int kTiles = 4;          // tiles along each side
constexpr float kTileSize = 25.0f; // world units along each side of a tile

float height(float x, float z) {
    return 1.5f * std::sin(x * 0.21f) * std::cos(z * 0.17f) + 0.6f * std::sin((x + z) * 0.53f);
}

// The normal of the height field, from its slopes.
void normal(float x, float z, float out[3]) {
    const float e = 0.01f;
    float dx = (height(x + e, z) - height(x - e, z)) / (2 * e),
          dz = (height(x, z + e) - height(x, z - e)) / (2 * e);
    float len = std::sqrt(dx * dx + 1 + dz * dz);
    out[0] = -dx / len;
    out[1] = 1 / len;
    out[2] = -dz / len;
}

sb::Bytes checker(int side, int cell) {
    sb::Bytes texels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint16_t c = ((x / cell + y / cell) % 2) ? 0x7bdf : 0xffff; // grey and white, opaque
            texels.push_back(static_cast<uint8_t>(c >> 8));
            texels.push_back(static_cast<uint8_t>(c));
        }
    return texels;
}

// One tile of q x q quads, two triangles each, counter-clockwise seen from above.
void addTile(sb::SceneBuilder &b, int tx, int tz, int q, uint32_t material) {
    const int n = q + 1;
    std::vector<float> xyz, nv, rgba, st;
    xyz.reserve(3 * n * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            float x = (tx + float(i) / q) * kTileSize, z = (tz + float(j) / q) * kTileSize, y = height(x, z);
            xyz.insert(xyz.end(), {x, y, z});
            float nrm[3];
            normal(x, z, nrm);
            nv.insert(nv.end(), nrm, nrm + 3);
            float g = 0.55f + 0.15f * y;
            rgba.insert(rgba.end(), {0.45f + 0.1f * y, g, 0.35f, 1});
            st.insert(st.end(), {float(i) / 8, float(j) / 8}); // one checker per 8 quads
        }
    sb::TriangleRefs refs;
    refs.vtx = sb::Reference::still(b.addVertexGroup(sb::kNone, xyz));
    refs.vtx_nv = sb::Reference::still(b.addNormalGroup(true, nv));
    refs.vtx_color = sb::Reference::still(b.addColorGroup(true, rgba));
    refs.st = sb::Reference::still(b.addStGroup(st));
    std::vector<sb::Triangle> tris;
    tris.reserve(2 * q * q);
    auto corner = [&](sb::Triangle &t, int c, uint32_t v) {
        t.vtx[c] = t.vtx_nv[c] = t.vtx_color[c] = t.st[c] = v;
    };
    for (int j = 0; j < q; ++j)
        for (int i = 0; i < q; ++i) {
            uint32_t a = j * n + i, bb = a + 1, c = a + n, d = c + 1;
            sb::Triangle t1, t2;
            corner(t1, 0, a), corner(t1, 1, c), corner(t1, 2, bb);
            corner(t2, 0, bb), corner(t2, 1, c), corner(t2, 2, d);
            tris.push_back(t1);
            tris.push_back(t2);
        }
    uint32_t group = b.addTriangleGroup(sb::kNone, refs, tris);
    uint32_t part = b.addPart().matIndex(material).triGroup(group).tris(0, uint32_t(tris.size())).index();
    uint32_t shape = b.addShape().triLink(group).partLink(part).index();
    b.scene().objLink(b.addObject().shapeLink(shape).index());
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3 || cli::asks_for_help(argc, argv))
        return cli::usage("usage: gen_mesh_scene OUT [TRIANGLES]\n"
                          "  writes a landscape of about TRIANGLES triangles (default 1000000) to OUT\n",
                          cli::asks_for_help(argc, argv));
    long triangles = 1000000;
    if (argc == 3) {
        char *end = nullptr;
        triangles = std::strtol(argv[2], &end, 10);
        if (*end != '\0' || triangles < 32 || triangles > 20000000) {
            std::fprintf(stderr, "gen_mesh_scene: count '%s' is not a number from 32 to 20000000\n", argv[2]);
            return 2;
        }
    }
    // The smallest tile size that reaches the count.
    int q = static_cast<int>(std::ceil(std::sqrt(double(triangles) / (2.0 * kTiles * kTiles))));
    try {
        sb::SceneBuilder b;
        b.addTexImage(checker(16, 8));
        b.addTexture().still(16, 16, 16, 16, 0, 0, 0);
        b.addMaterial().shade(1).tex(0);
        b.addMaterial().shade(1).prim(0.9f, 0.85f, 0.7f, 1);
        for (int tz = 0; tz < kTiles; ++tz)
            for (int tx = 0; tx < kTiles; ++tx)
                addTile(b, tx, tz, q, (tx + tz) % 2);
        // A camera above the front edge looking over the middle, a sun, a light haze.
        const float mid = kTiles * kTileSize / 2;
        sb::Transform eye, target;
        eye.translate[0] = mid;
        eye.translate[1] = 30;
        eye.translate[2] = kTiles * kTileSize + 30;
        target.translate[0] = mid;
        target.translate[2] = mid;
        auto e = b.addObject().type(0).animLink(b.addAnimGroup(0).frame(eye).index());
        auto t = b.addObject().type(0).animLink(b.addAnimGroup(0).frame(target).index());
        b.scene().objLink(e.index()).objLink(t.index());
        b.scene().camLink(
            b.addCamera().perspective(45, 4.0f / 3, 1).objects(t.index(), e.index(), sb::kNone).index());
        b.scene().lightLink(
            b.addLight(0).ambient(0.3f, 0.3f, 0.3f).directional(1, 0.95f, 0.85f, -0.3f, -1, -0.4f).index());
        b.scene().envLink(b.addEnv().fog(1, 0xb0c0d0ff, 60, 260).fill(0xb0c0d0ff, 0).index());
        sb::Bytes bytes = b.build();
        sb::writeFileAtomically(argv[1], bytes);
        std::printf("%s: %zu bytes, %d triangles\n", argv[1], bytes.size(), 2 * q * q * kTiles * kTiles);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "gen_mesh_scene: %s\n", e.what());
        return 1;
    }
    return 0;
}
