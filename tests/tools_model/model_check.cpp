/*
 * Reduces a model file to sorted lists that tests can compare, and checks that a scene file reads
 * without complaint. read_model imports the file, lets walk gather triangles, node names and used
 * materials down the node tree, then sorts each list so that the order of nodes and meshes in a
 * file does not matter. read_scene_clean captures the reader's dump in memory and searches it for
 * warnings.
 */
#include "tests/tools_model/model_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "tavo/tavo.h"

namespace {

void walk(const aiScene &s, const aiNode &n, const aiMatrix4x4 &parent, ModelContent &out,
          std::vector<unsigned> &used_materials) {
    // The parent's matrix stands on the left, so a corner is moved by its own node first and then
    // by each ancestor.
    aiMatrix4x4 world = parent * n.mTransformation;
    out.node_names.push_back(n.mName.C_Str());
    for (unsigned i = 0; i < n.mNumMeshes; ++i) {
        const aiMesh &m = *s.mMeshes[n.mMeshes[i]];
        bool drawn = false;
        for (unsigned f = 0; f < m.mNumFaces; ++f) {
            const aiFace &face = m.mFaces[f];
            // Triangulating splits polygons but leaves points and lines, which are passed over
            // here.
            if (face.mNumIndices != 3)
                continue;
            std::array<std::array<float, 3>, 3> c;
            for (int k = 0; k < 3; ++k) {
                aiVector3D p = world * m.mVertices[face.mIndices[k]];
                c[k] = {p.x, p.y, p.z};
            }
            // The corner that sorts first leads, the turning order stays (near-equal corners may still
            // lead differently in two readings: comparisons allow any first corner).
            int lead = int(std::min_element(c.begin(), c.end()) - c.begin());
            // If the third corner sorts first, lead is 2 and corners 0, 1, 2 are stored as 2, 0,
            // 1: rotated, never mirrored.
            std::array<float, 9> t;
            for (int k = 0; k < 3; ++k)
                std::copy(c[(lead + k) % 3].begin(), c[(lead + k) % 3].end(), t.begin() + 3 * k);
            out.triangles.push_back(t);
            drawn = true;
        }
        if (drawn)
            used_materials.push_back(m.mMaterialIndex);
    }
    for (unsigned c = 0; c < n.mNumChildren; ++c)
        walk(s, *n.mChildren[c], world, out, used_materials);
}

} // namespace

ModelContent read_model(const std::string &path) {
    // The importer owns the scene it returns, so everything kept is copied into out before the
    // function ends.
    Assimp::Importer importer;
    importer.SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_IGNORE_UP_DIRECTION, true);
    const aiScene *s = importer.ReadFile(path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                                   aiProcess_SortByPType);
    if (!s || !s->mRootNode)
        throw std::runtime_error(path + ": " + importer.GetErrorString());
    ModelContent out;
    std::vector<unsigned> used;
    walk(*s, *s->mRootNode, aiMatrix4x4(), out, used);
    std::sort(out.triangles.begin(), out.triangles.end());
    std::sort(out.node_names.begin(), out.node_names.end());
    std::sort(used.begin(), used.end());
    // unique drops only neighbouring repeats, hence the sort before it. Different materials of the
    // same colour each keep an entry.
    used.erase(std::unique(used.begin(), used.end()), used.end());
    for (unsigned m : used) {
        // White stays when the material has neither a base colour nor a diffuse one.
        aiColor4D c(1, 1, 1, 1);
        if (s->mMaterials[m]->Get(AI_MATKEY_BASE_COLOR, c) != AI_SUCCESS)
            s->mMaterials[m]->Get(AI_MATKEY_COLOR_DIFFUSE, c);
        out.material_colours.push_back({c.r, c.g, c.b, c.a});
    }
    std::sort(out.material_colours.begin(), out.material_colours.end());
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const auto &t : out.triangles)
        for (int i = 0; i < 9; ++i)
            lo[i % 3] = std::min(lo[i % 3], t[i]), hi[i % 3] = std::max(hi[i % 3], t[i]);
    // Without triangles hi - lo is negative on each axis, so size stays 0.
    for (int a = 0; a < 3; ++a)
        out.size = std::max(out.size, hi[a] - lo[a]);
    return out;
}

bool read_scene_clean(const std::string &path, TavoTables &tables) {
    char *text = nullptr;
    std::size_t length = 0;
    std::FILE *dump = open_memstream(&text, &length);
    TavoReadOptions opt;
    opt.out = dump;
    opt.err = nullptr;
    opt.exit_on_fatal = false;
    TavoError error;
    opt.error = &error;
    bool ok = tavoread_tables(tables, path.c_str(), opt) == 0;
    // Closing flushes the stream and settles text and length, so it must come before the search.
    // The buffer outlives the stream and is freed here, whether or not the read succeeded.
    std::fclose(dump);
    ok = ok && error.message.empty() && !std::strstr(text, "Warning");
    std::free(text);
    return ok;
}
