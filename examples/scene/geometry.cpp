/*
 * Builds small solids and a flat square as shared-vertex lists, and hands any such mesh to a scene
 * builder. Each shape function fills positions, texture coordinates and triangles, wound
 * counter-clockwise seen from outside; addMesh turns them into attribute groups, then adds the
 * triangle group that refers to those groups.
 */
#include "examples/scene/geometry.h"

#include <cmath>

Mesh cubeMesh() {
    Mesh m;
    // The bits of i pick the corner, which the triangle table relies on: i = 5 (binary 101) gives
    // (1, -1, 1) with st (1, 0).
    for (int i = 0; i < 8; ++i) {
        float x = (i & 1) ? 1.0f : -1.0f, y = (i & 2) ? 1.0f : -1.0f, z = (i & 4) ? 1.0f : -1.0f;
        m.xyz.insert(m.xyz.end(), {x, y, z});
        m.st.insert(m.st.end(), {(i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f});
    }
    m.tris = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
              {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    return m;
}

Mesh octahedronMesh() {
    Mesh m;
    m.xyz = {1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1};
    m.st = {0.5f, 0.5f, 0, 0.5f, 0.25f, 0, 0.25f, 1, 0.75f, 0.5f, 0.25f, 0.5f};
    // The upper half (around +Y) first, then the lower half.
    m.tris = {{0, 2, 4}, {2, 1, 4}, {2, 0, 5}, {1, 2, 5}, {1, 3, 4}, {3, 0, 4}, {3, 1, 5}, {0, 3, 5}};
    return m;
}

Mesh tetrahedronMesh() {
    Mesh m;
    m.xyz = {1, 1, 1, -1, -1, 1, -1, 1, -1, 1, -1, -1};
    m.st = {0, 0, 1, 0, 0, 1, 1, 1};
    m.tris = {{0, 1, 3}, {0, 2, 1}, {0, 3, 2}, {1, 2, 3}};
    return m;
}

Mesh quadMesh() {
    Mesh m;
    m.xyz = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    m.st = {0, 0, 1, 0, 1, 1, 0, 1}; // t = 0 along the bottom edge: the picture's first texel row
    // Explicit normals, because radial ones would lie in the square's own plane instead of facing
    // +Z.
    m.nv = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    m.tris = {{0, 1, 2}, {0, 2, 3}};
    return m;
}

// Vertex normals of a convex solid centred on the origin point away from the centre.
static std::vector<float> radialNormals(const std::vector<float> &xyz) {
    std::vector<float> n;
    for (size_t i = 0; i + 2 < xyz.size(); i += 3) {
        float x = xyz[i], y = xyz[i + 1], z = xyz[i + 2];
        // No vertex may sit at the origin, as len divides below; (1, 1, 1) gives about 0.577 per
        // component.
        float len = std::sqrt(x * x + y * y + z * z);
        n.insert(n.end(), {x / len, y / len, z / len});
    }
    return n;
}

uint32_t addMesh(sb::SceneBuilder &b, const Mesh &mesh, uint32_t nameIndex, const float rgba[4]) {
    uint32_t vtx = b.addVertexGroup(nameIndex, mesh.xyz);
    uint32_t st = b.addStGroup(mesh.st);
    uint32_t nv = b.addNormalGroup(true, mesh.nv.empty() ? radialNormals(mesh.xyz) : mesh.nv);
    std::vector<float> colors;
    for (size_t v = 0; v < mesh.xyz.size() / 3; ++v)
        colors.insert(colors.end(), rgba, rgba + 4);
    uint32_t color = b.addColorGroup(true, colors);

    std::vector<sb::Triangle> tris;
    for (const auto &t : mesh.tris) {
        // One index serves all four attributes, so st, normals and colours must have one entry per
        // position, in the same order.
        sb::Triangle tri;
        for (int c = 0; c < 3; ++c)
            tri.vtx[c] = tri.st[c] = tri.vtx_nv[c] = tri.vtx_color[c] = t[c];
        tris.push_back(tri);
    }
    sb::TriangleRefs refs;
    refs.vtx = sb::Reference::still(vtx);
    refs.vtx_color = sb::Reference::still(color);
    refs.vtx_nv = sb::Reference::still(nv);
    refs.st = sb::Reference::still(st);
    return b.addTriangleGroup(nameIndex, refs, tris);
}
