// A big smooth mesh for the levels-of-detail tests: a height field of q x q quads over the square
// [0, size] x [0, size], made the way the model makes meshes (three corners per triangle, repeats
// marked in shared_corner), with colours and texture coordinates that change across it.
#pragma once

#include "tavo/scene3d/scene3d.h"

#include <cmath>

namespace scene_test {

inline float gridHeight(float x, float z) {
    return 0.8f * std::sin(x * 0.35f) * std::cos(z * 0.3f);
}

inline scene3d::Mesh gridMesh(int q, float size) {
    scene3d::Mesh m;
    const int n = q + 1;
    std::vector<std::uint32_t> first(std::size_t(n) * n, scene3d::kNone);
    auto corner = [&](int i, int j) {
        std::size_t v = std::size_t(j) * n + i;
        auto c = static_cast<std::uint32_t>(m.positions.size() / 3);
        if (first[v] == scene3d::kNone)
            first[v] = c;
        m.shared_corner.push_back(first[v]);
        float x = size * float(i) / float(q), z = size * float(j) / float(q), y = gridHeight(x, z), e = 0.01f;
        float dx = (gridHeight(x + e, z) - gridHeight(x - e, z)) / (2 * e),
              dz = (gridHeight(x, z + e) - gridHeight(x, z - e)) / (2 * e), len = std::sqrt(dx * dx + 1 + dz * dz);
        m.positions.insert(m.positions.end(), {x, y, z});
        m.normals.insert(m.normals.end(), {-dx / len, 1 / len, -dz / len});
        m.colors.insert(m.colors.end(), {std::uint8_t(120 + 60 * y), std::uint8_t(40 + 150 * x / size), 90, 255});
        m.uvs.insert(m.uvs.end(), {float(i) / 8, float(j) / 8});
    };
    for (int j = 0; j < q; ++j)
        for (int i = 0; i < q; ++i) {
            corner(i, j), corner(i, j + 1), corner(i + 1, j);
            corner(i + 1, j), corner(i, j + 1), corner(i + 1, j + 1);
            m.triangles.push_back(std::uint32_t(m.triangles.size()));
            m.triangles.push_back(std::uint32_t(m.triangles.size()));
        }
    m.has_colors = m.has_uvs = true;
    m.bounds_min = {0, -0.8f, 0};
    m.bounds_max = {size, 0.8f, size};
    return m;
}

} // namespace scene_test
