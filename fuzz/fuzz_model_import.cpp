// The importer's own part: a library scene, built from the fuzz input with every count, index and
// value the input chooses (bad face indices, missing arrays, odd floats, unknown materials and
// textures, embedded picture bytes, cameras, lights, animation channels), turned into tables. Each
// conversion ends in tables or an ImportError; tables must write and read back without a warning
// (every size identity holds).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <assimp/material.h>
#include <assimp/scene.h>
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_tavo_common.h"
#include "tavo/writer.h"
#include "tools/model/model_import.h"
#include "tools/model/tables_fill.h"

namespace {

// Any bytes but line ends: a name is one line of the dump, so a line that starts a warning can only
// be a warning.
std::string text_from(FuzzedDataProvider &in, std::size_t most) {
    std::string s = in.ConsumeRandomLengthString(most);
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

aiString name_from(FuzzedDataProvider &in) {
    return aiString(text_from(in, 12));
}

aiVector3D vector_from(FuzzedDataProvider &in) {
    return aiVector3D(in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>(),
                      in.ConsumeFloatingPoint<float>());
}

template <class T> T **array_of(std::vector<T *> &items) {
    T **out = new T *[items.size()];
    for (std::size_t i = 0; i < items.size(); ++i)
        out[i] = items[i];
    return out;
}

aiMesh *mesh_from(FuzzedDataProvider &in) {
    auto *m = new aiMesh;
    m->mName = name_from(in);
    m->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    m->mMaterialIndex = in.ConsumeIntegralInRange<unsigned>(0, 4);
    unsigned n = in.ConsumeIntegralInRange<unsigned>(0, 24);
    if (n && in.ConsumeBool()) {
        m->mNumVertices = n;
        m->mVertices = new aiVector3D[n];
        for (unsigned v = 0; v < n; ++v)
            m->mVertices[v] = vector_from(in);
        if (in.ConsumeBool()) {
            m->mNormals = new aiVector3D[n];
            for (unsigned v = 0; v < n; ++v)
                m->mNormals[v] = vector_from(in);
        }
        if (in.ConsumeBool()) {
            m->mTextureCoords[0] = new aiVector3D[n];
            m->mNumUVComponents[0] = 2;
            for (unsigned v = 0; v < n; ++v)
                m->mTextureCoords[0][v] = vector_from(in);
        }
        if (in.ConsumeBool()) {
            m->mColors[0] = new aiColor4D[n];
            for (unsigned v = 0; v < n; ++v)
                m->mColors[0][v] =
                    aiColor4D(in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>(),
                              in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>());
        }
    }
    unsigned faces = in.ConsumeIntegralInRange<unsigned>(0, 24);
    if (faces) {
        m->mNumFaces = faces;
        m->mFaces = new aiFace[faces];
        for (unsigned f = 0; f < faces; ++f) {
            unsigned k = in.ConsumeIntegralInRange<unsigned>(1, 4);
            m->mFaces[f].mNumIndices = k;
            m->mFaces[f].mIndices = new unsigned[k];
            for (unsigned c = 0; c < k; ++c)
                m->mFaces[f].mIndices[c] = in.ConsumeBool() ? in.ConsumeIntegral<unsigned>()
                                                            : in.ConsumeIntegralInRange<unsigned>(0, n);
        }
    }
    return m;
}

aiMaterial *material_from(FuzzedDataProvider &in) {
    auto *m = new aiMaterial;
    aiString name = name_from(in);
    m->AddProperty(&name, AI_MATKEY_NAME);
    aiColor4D c(in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>(),
                in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>());
    if (in.ConsumeBool())
        m->AddProperty(&c, 1, AI_MATKEY_BASE_COLOR);
    else
        m->AddProperty(&c, 1, AI_MATKEY_COLOR_DIFFUSE);
    if (in.ConsumeBool()) {
        float opacity = in.ConsumeFloatingPoint<float>();
        m->AddProperty(&opacity, 1, AI_MATKEY_OPACITY);
    }
    int shading = in.ConsumeIntegralInRange<int>(0, 12);
    m->AddProperty(&shading, 1, AI_MATKEY_SHADING_MODEL);
    if (in.ConsumeBool()) {
        aiString path(in.ConsumeBool() ? "*" + std::to_string(in.ConsumeIntegralInRange<int>(0, 3))
                                       : text_from(in, 8));
        m->AddProperty(&path, AI_MATKEY_TEXTURE_DIFFUSE(0));
        int mode = in.ConsumeIntegralInRange<int>(0, 4);
        m->AddProperty(&mode, 1, AI_MATKEY_MAPPINGMODE_U_DIFFUSE(0));
    }
    return m;
}

aiTexture *texture_from(FuzzedDataProvider &in) {
    auto *t = new aiTexture;
    t->mFilename = name_from(in);
    if (in.ConsumeBool()) { // compressed picture bytes
        std::vector<std::uint8_t> bytes =
            in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<int>(0, 512));
        t->mWidth = static_cast<unsigned>(bytes.size());
        t->mHeight = 0;
        t->pcData = new aiTexel[(bytes.size() + 3) / 4 + 1];
        if (!bytes.empty())
            std::memcpy(t->pcData, bytes.data(), bytes.size());
    } else {
        t->mWidth = in.ConsumeIntegralInRange<unsigned>(1, 40);
        t->mHeight = in.ConsumeIntegralInRange<unsigned>(1, 40);
        t->pcData = new aiTexel[t->mWidth * t->mHeight];
        for (unsigned i = 0; i < t->mWidth * t->mHeight; ++i)
            t->pcData[i] = {in.ConsumeIntegral<unsigned char>(), in.ConsumeIntegral<unsigned char>(),
                            in.ConsumeIntegral<unsigned char>(), in.ConsumeIntegral<unsigned char>()};
    }
    return t;
}

// A tree of nodes: each new node hangs below one made before it.
aiNode *nodes_from(FuzzedDataProvider &in, unsigned meshes, std::vector<aiNode *> &all) {
    unsigned count = in.ConsumeIntegralInRange<unsigned>(1, 12);
    std::vector<std::vector<aiNode *>> children(count);
    for (unsigned i = 0; i < count; ++i) {
        auto *n = new aiNode(text_from(in, 8));
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned c = 0; c < 4; ++c)
                if (in.ConsumeBool())
                    n->mTransformation[r][c] = in.ConsumeFloatingPoint<float>();
        unsigned k = in.ConsumeIntegralInRange<unsigned>(0, 3);
        if (k) {
            n->mNumMeshes = k;
            n->mMeshes = new unsigned[k];
            for (unsigned j = 0; j < k; ++j)
                n->mMeshes[j] = in.ConsumeIntegralInRange<unsigned>(0, meshes + 1);
        }
        if (i > 0)
            children[in.ConsumeIntegralInRange<unsigned>(0, i - 1)].push_back(n);
        all.push_back(n);
    }
    for (unsigned i = 0; i < count; ++i) {
        if (children[i].empty())
            continue;
        all[i]->mNumChildren = static_cast<unsigned>(children[i].size());
        all[i]->mChildren = array_of(children[i]);
        for (aiNode *c : children[i])
            c->mParent = all[i];
    }
    return all[0];
}

aiString some_node_name(FuzzedDataProvider &in, const std::vector<aiNode *> &nodes) {
    return in.ConsumeBool() ? nodes[in.ConsumeIntegralInRange<std::size_t>(0, nodes.size() - 1)]->mName
                            : name_from(in);
}

void lights_and_cameras(FuzzedDataProvider &in, aiScene &s, const std::vector<aiNode *> &nodes) {
    std::vector<aiCamera *> cams(in.ConsumeIntegralInRange<unsigned>(0, 2));
    for (aiCamera *&c : cams) {
        c = new aiCamera;
        c->mName = some_node_name(in, nodes);
        c->mPosition = vector_from(in);
        c->mLookAt = vector_from(in);
        c->mUp = vector_from(in);
        c->mHorizontalFOV = in.ConsumeFloatingPoint<float>();
        c->mAspect = in.ConsumeFloatingPoint<float>();
        c->mOrthographicWidth = in.ConsumeFloatingPoint<float>();
    }
    if (!cams.empty())
        s.mNumCameras = static_cast<unsigned>(cams.size()), s.mCameras = array_of(cams);
    std::vector<aiLight *> lights(in.ConsumeIntegralInRange<unsigned>(0, 2));
    for (aiLight *&l : lights) {
        l = new aiLight;
        l->mName = some_node_name(in, nodes);
        l->mType = static_cast<aiLightSourceType>(in.ConsumeIntegralInRange<int>(0, 6));
        l->mPosition = vector_from(in);
        l->mDirection = vector_from(in);
        l->mAttenuationLinear = in.ConsumeFloatingPoint<float>();
        l->mAttenuationQuadratic = in.ConsumeFloatingPoint<float>();
        l->mColorDiffuse = aiColor3D(in.ConsumeFloatingPoint<float>(), 1, in.ConsumeFloatingPoint<float>());
    }
    if (!lights.empty())
        s.mNumLights = static_cast<unsigned>(lights.size()), s.mLights = array_of(lights);
}

void animation(FuzzedDataProvider &in, aiScene &s, const std::vector<aiNode *> &nodes) {
    if (!in.ConsumeBool())
        return;
    auto *a = new aiAnimation;
    a->mTicksPerSecond = in.ConsumeFloatingPoint<double>();
    std::vector<aiNodeAnim *> channels(in.ConsumeIntegralInRange<unsigned>(0, 3));
    for (aiNodeAnim *&ch : channels) {
        ch = new aiNodeAnim;
        ch->mNodeName = some_node_name(in, nodes);
        unsigned n = in.ConsumeIntegralInRange<unsigned>(0, 6);
        if (n) {
            ch->mNumPositionKeys = ch->mNumScalingKeys = ch->mNumRotationKeys = n;
            ch->mPositionKeys = new aiVectorKey[n];
            ch->mScalingKeys = new aiVectorKey[n];
            ch->mRotationKeys = new aiQuatKey[n];
            for (unsigned k = 0; k < n; ++k) {
                double time = in.ConsumeFloatingPoint<double>();
                ch->mPositionKeys[k] = aiVectorKey(time, vector_from(in));
                ch->mScalingKeys[k] = aiVectorKey(in.ConsumeFloatingPoint<double>(), vector_from(in));
                ch->mRotationKeys[k] = aiQuatKey(time, aiQuaternion(in.ConsumeFloatingPoint<float>(), 0.5f,
                                                                    in.ConsumeFloatingPoint<float>(), 0.5f));
            }
        }
    }
    if (!channels.empty())
        a->mNumChannels = static_cast<unsigned>(channels.size()), a->mChannels = array_of(channels);
    s.mNumAnimations = 1;
    std::vector<aiAnimation *> one{a};
    s.mAnimations = array_of(one);
}

bool reads_cleanly(const TavoTables &t) {
    std::vector<std::uint8_t> bytes;
    tavowrite_memory(t, bytes);
    char *text = nullptr;
    std::size_t length = 0;
    std::FILE *dump = open_memstream(&text, &length);
    TavoTables back;
    TavoError error;
    bool ok = read_scene(scene_file(bytes.data(), bytes.size()), TavoRules{}, back, dump, &error);
    std::fclose(dump);
    ok = ok && error.message.empty() && std::strncmp(text, "###### Warning", 14) != 0 &&
         !std::strstr(text, "\n###### Warning");
    std::free(text);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    auto *scene = new aiScene;
    std::vector<aiMesh *> meshes(in.ConsumeIntegralInRange<unsigned>(0, 4));
    for (aiMesh *&m : meshes)
        m = mesh_from(in);
    if (!meshes.empty())
        scene->mNumMeshes = static_cast<unsigned>(meshes.size()), scene->mMeshes = array_of(meshes);
    std::vector<aiMaterial *> materials(in.ConsumeIntegralInRange<unsigned>(0, 3));
    for (aiMaterial *&m : materials)
        m = material_from(in);
    if (!materials.empty())
        scene->mNumMaterials = static_cast<unsigned>(materials.size()),
        scene->mMaterials = array_of(materials);
    std::vector<aiTexture *> textures(in.ConsumeIntegralInRange<unsigned>(0, 2));
    for (aiTexture *&t : textures)
        t = texture_from(in);
    if (!textures.empty())
        scene->mNumTextures = static_cast<unsigned>(textures.size()), scene->mTextures = array_of(textures);
    std::vector<aiNode *> nodes;
    scene->mRootNode = nodes_from(in, static_cast<unsigned>(meshes.size()), nodes);
    lights_and_cameras(in, *scene, nodes);
    animation(in, *scene, nodes);

    model::ImportOptions options;
    options.scale = in.ConsumeBool() ? in.ConsumeFloatingPoint<float>() : 1;
    options.up_axis = in.ConsumeBool() ? 'z' : 0;
    std::vector<std::uint8_t> file = in.ConsumeRemainingBytes<std::uint8_t>();
    model::FileReader files = [&](const std::string &, std::vector<std::uint8_t> &bytes) {
        bytes = file;
        return !file.empty();
    };
    TavoTables tables;
    model::ImportReport report;
    try {
        model::scene_to_tables(*scene, options, files, tables, report);
        if (!reads_cleanly(tables)) {
            std::fprintf(stderr, "imported tables do not read back without a warning\n");
            std::abort();
        }
    } catch (const model::ImportError &) {
    }
    delete scene;
    return 0;
}
