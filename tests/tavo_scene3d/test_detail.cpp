// Levels of detail: how they are made from a big mesh and which one a view draws.
#include "tavo/scene3d/detail.h"
#include "tests/tavo_scene3d/grid_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace scene3d;

namespace {

// The box of a level's corners.
void boundsOf(const IndexedMesh &m, Vec3 &lo, Vec3 &hi) {
    lo = {1e30f, 1e30f, 1e30f};
    hi = {-1e30f, -1e30f, -1e30f};
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        lo[i % 3] = std::min(lo[i % 3], m.positions[i]);
        hi[i % 3] = std::max(hi[i % 3], m.positions[i]);
    }
}

TEST(Detail, CoarserLevelsHaveFewerTrianglesSmallErrorsAndKeepTheOutline) {
    Mesh mesh = scene_test::gridMesh(120, 30); // 28,800 triangles, quads 0.25 wide
    IndexedMesh full;
    ASSERT_TRUE(index_mesh(mesh, full));
    EXPECT_EQ(full.positions.size() / 3, 121u * 121u); // shared corners once
    std::vector<IndexedMesh> levels = coarser_levels(full);
    ASSERT_GE(levels.size(), 2u);
    Vec3 lo, hi;
    boundsOf(full, lo, hi);
    const IndexedMesh *previous = &full;
    for (const IndexedMesh &level : levels) {
        EXPECT_LT(level.triangle_count(), previous->triangle_count() * 6 / 10);
        EXPECT_GE(level.error, previous->error);
        // A smooth surface: the deviation is far below the size of the cells.
        EXPECT_LT(level.error, 0.1f);
        for (std::uint32_t i : level.indices) {
            ASSERT_LT(i, level.positions.size() / 3);
        }
        Vec3 llo, lhi;
        boundsOf(level, llo, lhi);
        for (int a : {0, 2}) { // the outline's corners stay where they are
            EXPECT_EQ(llo[a], lo[a]);
            EXPECT_EQ(lhi[a], hi[a]);
        }
        previous = &level;
    }
    // Small meshes are never simplified.
    IndexedMesh small;
    ASSERT_TRUE(index_mesh(scene_test::gridMesh(20, 30), small));
    EXPECT_TRUE(coarser_levels(small).empty());
}

TEST(Detail, TheLevelDrawnIsTheCoarsestUnderHalfAPixelAtTheNearestPoint) {
    const std::vector<float> errors{0, 0.01f, 0.04f, 0.16f};
    const Vec3 lo{0, 0, 0}, hi{10, 1, 10};
    Camera c; // 45 degrees on 600 rows: a pixel is 0.00138 of the distance
    struct Case {
        Vec3 eye;
        bool orthographic;
        float half_height;
        int level;
    } cases[] = {
        {{5, 0.5f, 5}, false, 1, 0},      // inside the box: full detail
        {{5, 0.5f, 12}, false, 1, 0},     // 2 units away: a pixel is 0.003
        {{5, 0.5f, 30}, false, 1, 1},     // 20 units: 0.028
        {{5, 0.5f, 80}, false, 1, 2},     // 70 units: 0.097, half 0.048
        {{5, 0.5f, 1010}, false, 1, 3},   // far away: the coarsest
        {{5, 0.5f, 12}, true, 30, 2},     // orthographic: 0.1 a pixel wherever the eye is
    };
    for (const Case &k : cases) {
        c.eye = k.eye;
        c.at = {5, 0.5f, 5};
        c.orthographic = k.orthographic;
        c.ortho_half_height = k.half_height;
        EXPECT_EQ(choose_level(errors, c, 600, lo, hi), k.level) << k.eye[2] << (k.orthographic ? " ortho" : "");
    }
    EXPECT_EQ(choose_level({0}, c, 600, lo, hi), 0); // a mesh without levels
}

} // namespace
