// What the scene model's tests share: a built scene read into tables of the test's own and turned
// into the drawable scene, and small scenes of one triangle.
#pragma once

#include "tavo/scene3d/scene3d.h"
#include "tests/support/read_back.h"
#include "tests/support/scene_builder.h"
#include "tests/support/temp_file.h"

#include <gtest/gtest.h>

namespace scene_test {

// The tables of `b`'s file, read the way the tools read it.
inline TavoTables tablesOf(sb::SceneBuilder &b) {
    sb::TempFile file(b.build());
    TavoTables t;
    EXPECT_EQ(sb::readBack(file.path(), t), 0);
    return t;
}

inline scene3d::Scene sceneOf(sb::SceneBuilder &b, double time = 0) {
    TavoTables t = tablesOf(b);
    scene3d::BuildOptions o;
    o.time = time;
    return scene3d::build_scene(t, o);
}

// A pose that moves by (x, y, z).
inline sb::Transform moved(float x, float y = 0, float z = 0) {
    sb::Transform t;
    t.translate[0] = x;
    t.translate[1] = y;
    t.translate[2] = z;
    return t;
}

// One object drawing one triangle, corners (1,2,3), (0,0,0), (0,1,0); the object is returned for
// its animation and material links.
inline sb::ObjectRef oneTriangle(sb::SceneBuilder &b) {
    uint32_t v = b.addVertexGroup(sb::kNone, {1, 2, 3, 0, 0, 0, 0, 1, 0});
    uint32_t g = b.addTriangleGroup(sb::kNone, v, sb::kNone, {sb::Triangle{{0, 1, 2}}});
    uint32_t part = b.addPart().triGroup(g).tris(0, 1).index();
    uint32_t shape = b.addShape().triLink(g).partLink(part).index();
    auto o = b.addObject().shapeLink(shape);
    b.scene().objLink(o.index());
    return o;
}

// The world position of corner c of the first triangle of mesh m.
inline scene3d::Vec3 corner(const scene3d::Scene &s, size_t c, size_t m = 0) {
    const auto &p = s.meshes.at(m).positions;
    return {p.at(3 * c), p.at(3 * c + 1), p.at(3 * c + 2)};
}

inline void expectNear(const scene3d::Vec3 &got, const scene3d::Vec3 &want, const std::string &what) {
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(got[a], want[a], 1e-4) << what << " axis " << a;
}

inline bool hasFault(const scene3d::Scene &s, const std::string &text) {
    for (const auto &f : s.faults)
        if (f.text() == text)
            return true;
    return false;
}

inline std::string faultTexts(const scene3d::Scene &s) {
    std::string all;
    for (const auto &f : s.faults)
        all += f.text() + "\n";
    return all;
}

} // namespace scene_test
