// Sample models of several formats through tavoimport and tavoexport to glTF, read back with the
// library: the same triangles in world space (within 1e-4 of the model's size), the same material
// colours, the same node names, the same node animation keys; and tavoexport's command line.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include "tests/tools/tool_run.h"
#include "tests/tools_model/model_check.h"

namespace {

// Runs the import and export programs one after the other in a scratch folder and compares what
// the library reads from the source model with what it reads from the exported glTF. Triangles are
// matched as a set: one side is sorted by centroid x and each triangle of the other searches a
// narrow window of it. Node names are compared only after the changes that writing and reading
// glTF make to them are undone. The animation test reads the library's channels directly, because
// keys have to be paired by time. Exit status 2 stands for a wrong command line, 1 for a file that
// fails.
float centroid_x(const std::array<float, 9> &t) {
    return (t[0] + t[3] + t[6]) / 3;
}

// Every triangle of `a` has its own triangle of `b` whose corners lie within `tol`, in the same
// turning order (any corner may come first); both sides are matched one to one.
::testing::AssertionResult same_triangles(std::vector<std::array<float, 9>> a,
                                          std::vector<std::array<float, 9>> b, float tol) {
    // With equal counts a search in one direction is enough: when each triangle of a claims a
    // different one of b, none of b is left over.
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " triangles against " << b.size();
    auto by_x = [](const auto &p, const auto &q) { return centroid_x(p) < centroid_x(q); };
    std::sort(b.begin(), b.end(), by_x);
    std::vector<bool> used(b.size(), false);
    for (const auto &t : a) {
        float x = centroid_x(t);
        // Corners within tol put the centroid's x within tol too, so only that stretch of b is
        // tried. With x 5 and tol 0.1 the search starts at the first centroid of 4.9 or more and
        // stops past 5.1.
        auto first = std::lower_bound(b.begin(), b.end(), x - tol,
                                      [](const auto &p, float v) { return centroid_x(p) < v; });
        bool found = false;
        for (auto it = first; it != b.end() && centroid_x(*it) <= x + tol && !found; ++it) {
            std::size_t i = std::size_t(it - b.begin());
            // A claimed triangle is passed over, so two coincident triangles in a need two in b.
            if (used[i])
                continue;
            // Turn 1 compares floats 3 to 8 and then 0 to 2 of the candidate with t, which starts
            // it at its second corner. Only rotations are tried; a reversed corner order gets no
            // attempt of its own.
            for (int turn = 0; turn < 3 && !found; ++turn) {
                bool close = true;
                for (int k = 0; k < 9 && close; ++k)
                    close = std::fabs((*it)[(k + 3 * turn) % 9] - t[k]) <= tol;
                if (close)
                    used[i] = found = true;
            }
        }
        if (!found)
            return ::testing::AssertionFailure()
                   << "no triangle near (" << t[0] << ", " << t[1] << ", " << t[2] << ") ...";
    }
    return ::testing::AssertionSuccess();
}

class RoundTrip : public testing::TestWithParam<const char *> {};

TEST_P(RoundTrip, ExportedGltfHoldsTheModel) {
    ScratchDir dir;
    std::string model = kSampleModels + GetParam(), scene = dir.path("scene.tavo"),
                out = dir.path("back.gltf");
    ToolResult in = run_tool("tavoimport", {model, "-o", scene});
    ASSERT_EQ(in.status, 0) << in.err;
    ToolResult ex = run_tool("tavoexport", {scene, "-o", out});
    ASSERT_EQ(ex.status, 0) << ex.err;

    ModelContent a = read_model(model), b = read_model(out);
    // The floor of 1e-6 keeps the tolerance above zero for a model without extent; a model of size
    // 2 is compared within 2e-4.
    EXPECT_TRUE(same_triangles(a.triangles, b.triangles, 1e-4f * std::max(a.size, 1e-6f)));
    ASSERT_EQ(a.material_colours.size(), b.material_colours.size());
    for (std::size_t m = 0; m < a.material_colours.size(); ++m)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.material_colours[m][c], b.material_colours[m][c], 1e-6f) << "material " << m;
    // The library's glTF writer tells nodes of one name apart by appending "_node" to the later ones.
    for (std::string &n : b.node_names)
        if (n.size() > 5 && n.compare(n.size() - 5, 5, "_node") == 0)
            n.erase(n.size() - 5);
    // A glTF reader names nameless nodes itself ("nodes[0]"): those stand for the empty names.
    std::vector<std::string> invented;
    // The binary search relies on read_model handing over a.node_names sorted. The names in b have
    // just been edited, so they are sorted again before the final comparison.
    for (const std::string &n : b.node_names)
        if (!std::binary_search(a.node_names.begin(), a.node_names.end(), n))
            invented.push_back(n);
    std::erase_if(b.node_names, [&](const std::string &n) {
        return std::find(invented.begin(), invented.end(), n) != invented.end();
    });
    // Each empty name must be matched by exactly one invented name. A node that came back under a
    // wrong name also lands in invented, so the counts differ and the test fails.
    std::size_t nameless = std::erase(a.node_names, std::string());
    EXPECT_EQ(invented.size(), nameless) << testing::PrintToString(invented);
    std::sort(b.node_names.begin(), b.node_names.end());
    EXPECT_EQ(a.node_names, b.node_names);
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         testing::Values("OBJ/spider.obj", "glTF2/BoxTextured-glTF/BoxTextured.gltf",
                                         "Collada/duck.dae", "PLY/cube.ply", "STL/Spider_binary.stl",
                                         "3DS/RotatingCube.3DS", "FBX/cubes_with_mirroring_and_pivot.fbx"));

} // namespace

namespace {

// Node animations come back as animations of the same nodes: every rotation key of the model at its
// time (to a frame of 30 a second), however far it turns between keys.
TEST(RoundTripAnimation, NodeKeysComeBackAtTheirTimes) {
    ScratchDir dir;
    std::string model = kSampleModels + "Collada/anims_with_full_rotations_between_keys.DAE";
    std::string scene = dir.path("a.tavo"), out = dir.path("a.gltf");
    ASSERT_EQ(run_tool("tavoimport", {model, "-o", scene}).status, 0);
    ToolResult ex = run_tool("tavoexport", {scene, "-o", out});
    ASSERT_EQ(ex.status, 0) << ex.err;

    // The importers own the scenes ReadFile returns, so both must outlive a and b. Flags of 0 ask
    // for no post-processing, which leaves the keys as the readers made them.
    Assimp::Importer ia, ib;
    const aiScene *a = ia.ReadFile(model, 0), *b = ib.ReadFile(out, 0);
    ASSERT_TRUE(a && b && a->mNumAnimations > 0 && b->mNumAnimations == 1);
    const aiAnimation &first = *a->mAnimations[0], &back = *b->mAnimations[0];
    ASSERT_EQ(back.mNumChannels, first.mNumChannels);
    // The library gives 0 when a file states no tick rate; 25 then stands in, so that the
    // divisions below are defined.
    double ta = first.mTicksPerSecond > 0 ? first.mTicksPerSecond : 25,
           tb = back.mTicksPerSecond > 0 ? back.mTicksPerSecond : 25;
    int compared = 0;
    for (unsigned c = 0; c < first.mNumChannels; ++c) {
        const aiNodeAnim &ca = *first.mChannels[c];
        const aiNodeAnim *cb = nullptr;
        for (unsigned k = 0; k < back.mNumChannels; ++k)
            if (back.mChannels[k]->mNodeName == ca.mNodeName)
                cb = back.mChannels[k];
        ASSERT_NE(cb, nullptr) << ca.mNodeName.C_Str();
        for (unsigned k = 0; k < ca.mNumRotationKeys; ++k) {
            double seconds = ca.mRotationKeys[k].mTime / ta;
            const aiQuatKey *near = nullptr;
            // The window is half a frame at 30 frames a second: a key at 0.51 s rounded to frame
            // 15 comes back at 0.5 s, which is 0.01 s off and accepted. If several keys fit, the
            // last one is used.
            for (unsigned j = 0; j < cb->mNumRotationKeys; ++j)
                if (std::fabs(cb->mRotationKeys[j].mTime / tb - seconds) <= 1.0 / 60)
                    near = &cb->mRotationKeys[j];
            ASSERT_NE(near, nullptr) << ca.mNodeName.C_Str() << " at " << seconds << " s";
            const aiQuaternion &p = ca.mRotationKeys[k].mValue, &q = near->mValue;
            // A quaternion and its negative are the same rotation, so the sign of the dot product
            // is ignored and a magnitude of 1 means equal.
            float dot = p.w * q.w + p.x * q.x + p.y * q.y + p.z * q.z;
            EXPECT_NEAR(std::fabs(dot), 1, 1e-4) << ca.mNodeName.C_Str() << " at " << seconds << " s";
            ++compared;
        }
    }
    // Guards against passing with hardly any keys compared.
    EXPECT_GT(compared, 100);
}

TEST(ExportTool, WrongCommandLinesAndUnreadableScenes) {
    ScratchDir dir;
    const std::string scene = dir.path("s.tavo");
    ASSERT_EQ(run_tool("tavoimport", {kSampleModels + "OBJ/box.obj", "-o", scene}).status, 0);
    // An output name without a known extension counts as a wrong command line, so it ends with 2
    // like a missing argument and not with 1 like a file that fails.
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{},
                                               {scene},
                                               {scene, "-o"},
                                               {scene, "-o", dir.path("x.png")},
                                               {scene, "-o", dir.path("noext")},
                                               {scene, scene, "-o", dir.path("x.gltf")}}) {
        ToolResult r = run_tool("tavoexport", args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage: tavoexport"), std::string::npos);
    }
    ToolResult missing = run_tool("tavoexport", {dir.path("none.tavo"), "-o", dir.path("x.gltf")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("tavoexport: " + dir.path("none.tavo") + ": ", 0), 0u) << missing.err;
    ToolResult blocked = run_tool("tavoexport", {scene, "-o", dir.path("no/x.gltf")});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find(dir.path("no/x.gltf")), std::string::npos) << blocked.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path("no")));
}

} // namespace
