// Levels of detail: coarser stand-ins of a big mesh, drawn where its triangles would be too small to
// see. Drawing on a software rasteriser costs per vertex and per triangle, not per pixel, so a
// landscape of sub-pixel triangles draws far faster from a level with a few triangles per pixel.
//
// The levels are made by vertex clustering on a world grid of power-of-two cells (so that
// neighbouring meshes cut space the same way): the corners in one cell become one corner with their
// averaged position, normal, colour and texture coordinate, and triangles left with two corners in
// one cell are dropped. Corners on the mesh's open edges and corners where the mesh's values change
// at one position (a crease, a texture seam) stay where they are, so outlines, the seams between
// neighbouring meshes and sharp edges are kept exactly. Each level knows how far its surface may
// lie from the full mesh's; a view draws the coarsest level whose deviation stays under half a pixel
// at the mesh's nearest point, which a viewer cannot tell from full detail.
//
// Only the drawing uses the levels: picking and highlighting work on the full Mesh.
#pragma once

#include "tavo/scene3d/scene3d.h"

#include <vector>

namespace scene3d {

// A mesh's values with every shared corner once, and three indices per triangle into them.
struct IndexedMesh {
    std::vector<float> positions, normals, uvs;
    std::vector<std::uint8_t> colors;
    std::vector<std::uint32_t> indices;
    float error = 0; // world units: the farthest this surface lies from the full mesh's
    std::size_t triangle_count() const { return indices.size() / 3; }
};

// The full mesh indexed through its shared corners; false when its sharing table is malformed.
bool index_mesh(const Mesh &mesh, IndexedMesh &out);

// Meshes with fewer triangles than this are always drawn whole: they cost little, and small scenes
// draw exactly as they are.
inline constexpr std::size_t kDetailMinTriangles = 4096;

// The coarser levels of `full`, each with markedly fewer triangles than the one before; empty for
// small meshes.
std::vector<IndexedMesh> coarser_levels(const IndexedMesh &full);

// The level to draw of a mesh whose levels deviate by `errors` (errors[0] the full mesh's, 0), seen
// by `camera` on a surface `height` pixels tall, the mesh's world box lo-hi: the coarsest whose
// deviation, seen at the box's nearest point, stays under half a pixel.
int choose_level(const std::vector<float> &errors, const Camera &camera, int height, const Vec3 &lo,
                 const Vec3 &hi);

} // namespace scene3d
