// The drawable scene to the library's scene, and the library's exporters to files.
#include "tools/model/model_export.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <assimp/Exporter.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <stb/stb_image_write.h>

#include "platform/files/output_file.h"
#include "tavo/scene3d/scene3d.h"
#include "tools/model/transforms.h"

namespace model {

namespace {

// Turns scene tables into an aiScene, has the library export it to memory blobs, and writes these,
// with loose pictures for OBJ, as files. Builder does the conversion: objects() must run first,
// because it fills the mesh list, the node of each object and the placements that cameras, lights
// and animations look up. Mesh positions arrive in world space and are taken back into the frame
// of their node. Cameras and lights are tied to nodes by name, as the library expects. What is
// built hangs on raw pointers that the finished aiScene owns and frees. Failures surface as
// ExportError.
std::string name_text(const TavoTables &t, u32 index, const std::string &fallback) {
    if (index >= t.tavoname.size())
        return fallback;
    const Name_area &n = t.tavoname[index];
    std::size_t len = n.h.name_size >= n.h.name_header_size ? n.h.name_size - n.h.name_header_size : 0;
    len = std::min(len, n.node_name.size());
    std::string s(n.node_name.data(), len);
    return s.substr(0, s.find('\0'));
}

// scene3d matrices are stored column by column, the library's are indexed row first. The
// translation in m[12] to m[14] therefore ends up in a[0][3] to a[2][3].
aiMatrix4x4 ai_matrix(const scene3d::Mat4 &m) {
    aiMatrix4x4 a;
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            a[r][c] = m[4 * c + r];
    return a;
}

// Rejects NaN and infinite determinants as well as those close to zero, since an inverse taken
// from them would spoil every node below. A uniform scale of 0.001 has determinant 1e-9 and
// passes; one of 0.00001 has 1e-15 and does not.
bool invertible(const aiMatrix4x4 &m) {
    float d = m.Determinant();
    return std::isfinite(d) && std::fabs(d) > 1e-12f;
}

// aiString holds a fixed buffer of MAXLEN characters including the closing NUL, so longer names
// are cut to what fits.
aiString ai_string(const std::string &s) {
    return aiString(s.substr(0, MAXLEN - 1));
}

// Copies the pointers into a new[] array, the form in which the library's structures free their
// members. The items pass to whichever structure receives the array and must not be deleted
// elsewhere.
template <class T> T **owned_array(const std::vector<T *> &items) {
    T **out = new T *[items.size()];
    std::copy(items.begin(), items.end(), out);
    return out;
}

// Sets both directions of the link, child list and parent pointer. An existing child array is
// overwritten without being freed, so a caller that extends a node must release the old array
// first.
void attach(aiNode *parent, const std::vector<aiNode *> &children) {
    if (children.empty())
        return;
    parent->mNumChildren = static_cast<unsigned>(children.size());
    parent->mChildren = owned_array(children);
    for (aiNode *c : children)
        c->mParent = parent;
}

// A PNG of a decoded texture: its rows in texel order have the picture's bottom first.
std::vector<std::uint8_t> png_of(const scene3d::Texture &tex) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> top_down(tex.rgba.size());
    std::size_t row = std::size_t(tex.width) * 4;
    // PNG wants the top row first, so the rows are reversed: with a height of 64, row 0 goes to
    // row 63.
    for (std::uint32_t y = 0; y < tex.height; ++y)
        std::memcpy(&top_down[(tex.height - 1 - y) * row], &tex.rgba[y * row], row);
    auto sink = [](void *ctx, void *data, int size) {
        auto *v = static_cast<std::vector<std::uint8_t> *>(ctx);
        v->insert(v->end(), static_cast<std::uint8_t *>(data), static_cast<std::uint8_t *>(data) + size);
    };
    // A failed encoding returns an empty vector, not a partly written picture.
    if (!stbi_write_png_to_func(sink, &out, int(tex.width), int(tex.height), 4, top_down.data(), int(row)))
        out.clear();
    return out;
}

aiTextureMapMode map_mode(scene3d::Wrap w) {
    switch (w) {
    case scene3d::Wrap::clamp:
        return aiTextureMapMode_Clamp;
    case scene3d::Wrap::mirror:
        return aiTextureMapMode_Mirror;
    default:
        return aiTextureMapMode_Wrap;
    }
}

// Holds references to the tables and the drawable scene, so both must outlive it. The raw pointers
// in meshes and node_of_object are working lists; ownership goes to out once they are hooked into
// it.
struct Builder {
    const TavoTables &t;
    const scene3d::Scene &model;
    std::unique_ptr<aiScene> out = std::make_unique<aiScene>();
    // A position in this list is the mesh number that nodes store, so the order must stay the same
    // until the list is copied into the scene.
    std::vector<aiMesh *> meshes;
    // Runs parallel to model.objects; null marks an object that got no node because it is only a
    // camera's point.
    std::vector<aiNode *> node_of_object;
    // What each object's node really places its meshes with: the product of the written locals.
    std::vector<aiMatrix4x4> placed;

    std::string object_name(std::uint32_t obj) const {
        return name_text(t, obj < t.obj.size() ? t.obj[obj].h.obj_name_index : NO_LINK,
                         "obj_" + std::to_string(obj));
    }

    // Builds one library mesh from triangle corners in world space; to_object takes world space to
    // the frame of the node that will carry it.
    aiMesh *mesh(const scene3d::Mesh &m, const aiMatrix4x4 &to_object) {
        // Normals need the inverse transpose to stay perpendicular under uneven scaling. Inverse
        // and Transpose change the matrix they are called on, hence the temporary copy.
        aiMatrix3x3 normal_to_object = aiMatrix3x3(to_object).Inverse().Transpose();
        auto *a = new aiMesh;
        a->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        a->mMaterialIndex = static_cast<unsigned>(m.material);
        a->mName = ai_string(
            name_text(t, m.refs.part < t.part.size() ? t.part[m.refs.part].h.part_name_index : NO_LINK,
                      "part_" + std::to_string(m.refs.part)));
        unsigned n = static_cast<unsigned>(m.positions.size() / 3);
        a->mNumVertices = n;
        a->mVertices = new aiVector3D[n];
        a->mNormals = new aiVector3D[n];
        for (unsigned v = 0; v < n; ++v) {
            const float *p = &m.positions[3 * v];
            a->mVertices[v] = to_object * aiVector3D(p[0], p[1], p[2]);
            // A vertex without a stored normal keeps the zero vector that aiVector3D starts with;
            // the same kind of bound check guards short UV and colour arrays below.
            if (3 * v + 2 < m.normals.size()) {
                const float *q = &m.normals[3 * v];
                a->mNormals[v] = (normal_to_object * aiVector3D(q[0], q[1], q[2])).NormalizeSafe();
            }
        }
        if (m.has_uvs) {
            a->mNumUVComponents[0] = 2;
            a->mTextureCoords[0] = new aiVector3D[n];
            for (unsigned v = 0; v < n && 2 * v + 1 < m.uvs.size(); ++v)
                a->mTextureCoords[0][v] = aiVector3D(m.uvs[2 * v], m.uvs[2 * v + 1], 0);
        }
        if (m.has_colors) {
            a->mColors[0] = new aiColor4D[n];
            for (unsigned v = 0; v < n && 4 * v + 3 < m.colors.size(); ++v) {
                const std::uint8_t *c = &m.colors[4 * v];
                a->mColors[0][v] = aiColor4D(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
            }
        }
        // No vertex is shared between faces: face 1 uses vertices 3, 4 and 5. Equal vertices are
        // merged later by the export step.
        a->mNumFaces = n / 3;
        a->mFaces = new aiFace[n / 3];
        for (unsigned f = 0; f < n / 3; ++f) {
            a->mFaces[f].mNumIndices = 3;
            a->mFaces[f].mIndices = new unsigned[3]{3 * f, 3 * f + 1, 3 * f + 2};
        }
        return a;
    }

    // The eye, look-at and up objects of a camera that hangs below an object of its own name (as
    // tavoimport makes them) are the camera itself: the library's camera stands on that node.
    std::vector<bool> camera_point;
    std::map<std::uint32_t, std::size_t> index_of_object;
    std::map<std::uint32_t, std::uint32_t> camera_node; // camera item -> object holding it

    // Marks the helper objects that get no node. It has to run before objects() creates nodes, and
    // it fills index_of_object first because the checks below look up both points and holder
    // there.
    void find_camera_points() {
        camera_point.assign(model.objects.size(), false);
        for (std::size_t i = 0; i < model.objects.size(); ++i)
            index_of_object.emplace(model.objects[i].obj, i);
        for (const scene3d::Camera &c : model.cameras) {
            if (c.cam >= t.cam.size())
                continue;
            const Cam_area0 &h = t.cam[c.cam].h;
            std::uint32_t points[3] = {h.cam_eye_obj, h.cam_lookat_obj, h.cam_up_obj};
            // The parent of the eye object is the candidate holder; the other two points must
            // share it. An eye link outside the table gives NO_LINK, which the next check turns
            // away.
            std::uint32_t holder = points[0] < t.obj.size() ? t.obj[points[0]].h.obj_parent_link : NO_LINK;
            if (holder >= t.obj.size() || object_name(holder) != name_text(t, h.cam_name_index, ""))
                continue;
            bool plain = true;
            // Only points without shape and children qualify. Dropping them therefore loses no
            // geometry and leaves no other object without its parent's node.
            for (std::uint32_t p : points)
                plain = plain && p < t.obj.size() && t.obj[p].h.obj_parent_link == holder &&
                        t.obj[p].h.obj_shape_link == NO_LINK && t.obj[p].obj_child_link.empty() &&
                        index_of_object.count(p);
            if (!plain || !index_of_object.count(holder))
                continue;
            for (std::uint32_t p : points)
                camera_point[index_of_object[p]] = true;
            camera_node.emplace(c.cam, holder);
        }
    }

    // Objects come parents first; each node's local matrix is what takes its parent's placement to
    // the object's world matrix (a matrix that cannot be inverted leaves the node unmoved and its
    // meshes in world coordinates).
    aiNode *objects() {
        // Child lists are collected by parent index and attached after the loop, because a node's
        // child array has a fixed size once made.
        std::vector<std::vector<aiNode *>> children(model.objects.size());
        std::vector<aiNode *> roots;
        placed.assign(model.objects.size(), aiMatrix4x4());
        node_of_object.assign(model.objects.size(), nullptr);
        find_camera_points();
        for (std::size_t i = 0; i < model.objects.size(); ++i) {
            const scene3d::Object &o = model.objects[i];
            if (camera_point[i])
                continue;
            // o.parent is an index into model.objects, not into the object table, and parents come
            // first, so this placement is already computed.
            aiMatrix4x4 parent = o.parent >= 0 ? placed[std::size_t(o.parent)] : aiMatrix4x4();
            aiMatrix4x4 world = ai_matrix(o.world);
            // Inverse works in place, so it is called on a copy. With a parent moved by 2 along x
            // and a world matrix moved by 5, local moves by 3. For a world matrix that cannot be
            // inverted, local becomes the identity and the node stays at its parent's placement.
            aiMatrix4x4 local = aiMatrix4x4(parent).Inverse() * (invertible(world) ? world : parent);
            // Taken from the product and not from o.world, so that the positions below are undone
            // by exactly what the node will apply. It also stays invertible when o.world is not,
            // which the inverse below needs.
            placed[i] = parent * local;
            auto *node = new aiNode(object_name(o.obj));
            node->mTransformation = local;
            aiMatrix4x4 to_object = aiMatrix4x4(placed[i]).Inverse();
            std::vector<unsigned> own;
            for (int k = 0; k < o.mesh_count; ++k) {
                // The mesh's number is its place in the list before it is appended, so this line
                // must come before the push_back.
                own.push_back(static_cast<unsigned>(meshes.size()));
                meshes.push_back(mesh(model.meshes[std::size_t(o.first_mesh + k)], to_object));
            }
            if (!own.empty()) {
                node->mNumMeshes = static_cast<unsigned>(own.size());
                node->mMeshes = new unsigned[own.size()];
                std::copy(own.begin(), own.end(), node->mMeshes);
            }
            node_of_object[i] = node;
            (o.parent >= 0 ? children[std::size_t(o.parent)] : roots).push_back(node);
        }
        for (std::size_t i = 0; i < model.objects.size(); ++i)
            if (node_of_object[i])
                attach(node_of_object[i], children[i]);
        // One root object is the model's root itself; several get a root named after the scene.
        if (roots.size() == 1)
            return roots[0];
        auto *root = new aiNode(name_text(t, t.sh.scene_name_index, "scene"));
        attach(root, roots);
        return root;
    }

    // Creates one library material per scene material in the same order, because meshes refer to
    // them by index. An empty texture_prefix embeds the pictures; any other makes the materials
    // name separate files.
    void materials(const std::string &texture_prefix) {
        std::vector<aiMaterial *> mats;
        std::vector<aiTexture *> textures;
        std::map<int, std::string> path_of_texture;
        for (const scene3d::Material &m : model.materials) {
            auto *a = new aiMaterial;
            aiString name = ai_string(m.mat < t.mat.size() ? name_text(t, t.mat[m.mat].h.mat_name_index,
                                                                       "mat_" + std::to_string(m.mat))
                                                           : std::string("default"));
            a->AddProperty(&name, AI_MATKEY_NAME);
            aiColor4D c(m.color[0], m.color[1], m.color[2], m.color[3]);
            // The colour is stored under both keys because the writers differ: glTF is written
            // from the base colour, OBJ from the diffuse one. The texture is entered twice below
            // for the same reason.
            a->AddProperty(&c, 1, AI_MATKEY_BASE_COLOR);
            a->AddProperty(&c, 1, AI_MATKEY_COLOR_DIFFUSE);
            float opacity = m.color[3];
            a->AddProperty(&opacity, 1, AI_MATKEY_OPACITY);
            int shading = m.lit ? aiShadingMode_Gouraud : aiShadingMode_Unlit;
            a->AddProperty(&shading, 1, AI_MATKEY_SHADING_MODEL);
            if (m.texture >= 0 && std::size_t(m.texture) < model.textures.size()) {
                const scene3d::Texture &tex = model.textures[std::size_t(m.texture)];
                // A texture used by several materials is encoded and stored once; later materials
                // reuse its path.
                auto known = path_of_texture.find(m.texture);
                if (known == path_of_texture.end()) {
                    std::vector<std::uint8_t> png = png_of(tex);
                    auto *x = new aiTexture;
                    // A height of 0 tells the library that pcData is a compressed file and mWidth
                    // its length in bytes.
                    x->mWidth = static_cast<unsigned>(png.size());
                    x->mHeight = 0;
                    std::strcpy(x->achFormatHint, "png");
                    // The buffer is counted in texels of 4 bytes, rounded up so that the copy
                    // fits: 10 bytes need 3 texels. The exact length stays in mWidth.
                    x->pcData = new aiTexel[(png.size() + sizeof(aiTexel) - 1) / sizeof(aiTexel)];
                    std::memcpy(x->pcData, png.data(), png.size());
                    std::string file =
                        name_text(t, tex.tex < t.tex.size() ? t.tex[tex.tex].h.tex_name_index : NO_LINK,
                                  "tex_" + std::to_string(tex.tex));
                    // The old extension gives way to the real format: with the prefix box_,
                    // SpiderTex.jpg becomes box_SpiderTex.png. A name without a dot is kept whole.
                    file = texture_prefix + file.substr(0, file.find_last_of('.')) + ".png";
                    x->mFilename = ai_string(file);
                    textures.push_back(x);
                    // An asterisk and a number is the library's way to point at an embedded
                    // texture, here the one just appended; the first is *0.
                    known = path_of_texture
                                .emplace(m.texture, texture_prefix.empty()
                                                        ? "*" + std::to_string(textures.size() - 1)
                                                        : file)
                                .first;
                }
                aiString path = ai_string(known->second);
                for (aiTextureType type : {aiTextureType_BASE_COLOR, aiTextureType_DIFFUSE}) {
                    a->AddProperty(&path, AI_MATKEY_TEXTURE(type, 0));
                    // Wrap modes are set on every material, including those that reuse a stored
                    // picture, as they belong to the material's properties and not to the
                    // aiTexture.
                    int u = map_mode(tex.wrap_s), v = map_mode(tex.wrap_t);
                    a->AddProperty(&u, 1, AI_MATKEY_MAPPINGMODE_U(type, 0));
                    a->AddProperty(&v, 1, AI_MATKEY_MAPPINGMODE_V(type, 0));
                }
            }
            mats.push_back(a);
        }
        out->mNumMaterials = static_cast<unsigned>(mats.size());
        out->mMaterials = owned_array(mats);
        if (!textures.empty()) {
            out->mNumTextures = static_cast<unsigned>(textures.size());
            out->mTextures = owned_array(textures);
        }
    }

    // The node a camera or light stands on: the object of its name when there is one (tavoimport
    // names them after their nodes), else a new node below the root that undoes the root's placement.
    // Returns the matrix from world space to that node's frame.
    aiMatrix4x4 stand(const std::string &name, aiNode *root, std::vector<aiNode *> &extra) {
        // The first object of that name wins, and objects without a node are passed over.
        for (std::size_t i = 0; i < model.objects.size(); ++i)
            if (node_of_object[i] && object_name(model.objects[i].obj) == name)
                return aiMatrix4x4(placed[i]).Inverse();
        auto *n = new aiNode(name);
        // The root can be a model object with a transform of its own. Its inverse here makes the
        // new node's total placement the identity, so world coordinates can be used as they are
        // and the identity is returned.
        n->mTransformation = aiMatrix4x4(root->mTransformation).Inverse();
        extra.push_back(n);
        return aiMatrix4x4();
    }

    // Needs the nodes and placements from objects(). New nodes are gathered in extra and joined to
    // the root at the end, since its child array cannot grow in place.
    void cameras_and_lights(aiNode *root) {
        std::vector<aiNode *> extra;
        std::vector<aiCamera *> cams;
        for (const scene3d::Camera &c : model.cameras) {
            auto *a = new aiCamera;
            std::string name = c.cam < t.cam.size() ? name_text(t, t.cam[c.cam].h.cam_name_index, "") : "";
            if (name.empty())
                name = "camera_" + std::to_string(cams.size());
            // The library finds the node of a camera or light by equal name, so the name given
            // here must be the one passed to stand.
            a->mName = ai_string(name);
            aiMatrix4x4 to_local = stand(name, root, extra);
            aiVector3D eye = to_local * aiVector3D(c.eye[0], c.eye[1], c.eye[2]);
            aiVector3D at = to_local * aiVector3D(c.at[0], c.at[1], c.at[2]);
            a->mPosition = eye;
            // Eye and target are both transformed as points first, so their difference is a
            // direction in the node's frame. The up vector is a direction already and goes through
            // the 3x3 part only, without the translation.
            a->mLookAt = at - eye;
            a->mUp = (aiMatrix3x3(to_local) * aiVector3D(c.up[0], c.up[1], c.up[2])).NormalizeSafe();
            // A missing or non-positive aspect falls back to 4:3, which keeps the angle and width
            // below meaningful.
            float aspect =
                c.cam < t.cam.size() && t.cam[c.cam].h.cam_aspect > 0 ? t.cam[c.cam].h.cam_aspect : 4.0f / 3;
            a->mAspect = aspect;
            // The library keeps half the horizontal angle.
            a->mHorizontalFOV = std::atan(std::tan(c.fovy * static_cast<float>(AI_MATH_PI) / 360) * aspect);
            a->mClipPlaneNear = c.near_clip;
            a->mClipPlaneFar = c.far_clip;
            if (c.orthographic)
                a->mOrthographicWidth = c.ortho_half_height * aspect;
            cams.push_back(a);
        }
        // A light item is its ambient term and its records; the first record carries the ambient
        // colour and the item's name, an item without records becomes an ambient light.
        std::vector<aiLight *> lights;
        std::map<std::uint32_t, aiColor3D> ambient;
        std::map<std::uint32_t, int> records;
        // Counted in a pass of its own, so that the loop below knows for every ambient entry
        // whether its item also has records, whatever the order of the list.
        for (const scene3d::Light &l : model.lights) {
            if (l.kind == scene3d::Light::Kind::ambient)
                ambient[l.light] = aiColor3D(l.color[0], l.color[1], l.color[2]);
            else
                ++records[l.light];
        }
        std::map<std::uint32_t, int> seen;
        for (const scene3d::Light &l : model.lights) {
            bool is_ambient = l.kind == scene3d::Light::Kind::ambient;
            if (is_ambient && records[l.light] > 0)
                continue;
            // k numbers the lights made from one item. An item named sun with an ambient term and
            // two records gives sun, carrying the ambient colour, and sun_1.
            int k = seen[l.light]++;
            std::string name =
                l.light < t.light.size() ? name_text(t, t.light[l.light].h.light_name_index, "") : "";
            if (name.empty())
                name = "light_" + std::to_string(l.light);
            if (k > 0)
                name += "_" + std::to_string(k);
            auto *a = new aiLight;
            a->mName = ai_string(name);
            aiMatrix4x4 to_local = stand(name, root, extra);
            aiColor3D colour(l.color[0], l.color[1], l.color[2]);
            a->mColorDiffuse = a->mColorSpecular = colour;
            if (k == 0 && ambient.count(l.light))
                a->mColorAmbient = ambient[l.light];
            switch (l.kind) {
            case scene3d::Light::Kind::ambient:
                a->mType = aiLightSource_AMBIENT;
                break;
            case scene3d::Light::Kind::directional:
                a->mType = aiLightSource_DIRECTIONAL;
                a->mDirection =
                    (aiMatrix3x3(to_local) * aiVector3D(l.direction[0], l.direction[1], l.direction[2]))
                        .NormalizeSafe();
                break;
            case scene3d::Light::Kind::positional:
                a->mType = aiLightSource_POINT;
                a->mPosition = to_local * aiVector3D(l.position[0], l.position[1], l.position[2]);
                // 1 / (1 + (d / a1)^2) is the library's 1 / (c + l d + q d^2) with c 1, l 0, q 1 / a1^2.
                a->mAttenuationConstant = 1;
                a->mAttenuationLinear = 0;
                // At d equal to half_distance the light is halved: 10 gives a factor of 0.01, and
                // 1 / (1 + 0.01 * 100) is 0.5. A half distance of 0 would divide by zero and gives
                // a light without falloff instead.
                a->mAttenuationQuadratic = l.half_distance > 0 ? 1 / (l.half_distance * l.half_distance) : 0;
                break;
            }
            lights.push_back(a);
        }
        // Without entries the count stays 0 and the array null, as aiScene starts out.
        if (!cams.empty())
            out->mNumCameras = static_cast<unsigned>(cams.size()), out->mCameras = owned_array(cams);
        if (!lights.empty())
            out->mNumLights = static_cast<unsigned>(lights.size()), out->mLights = owned_array(lights);
        if (extra.empty())
            return;
        // The old child pointers are saved before their array is freed. delete[] releases only the
        // array, not the nodes, and attach then builds the longer one.
        std::vector<aiNode *> all(root->mChildren, root->mChildren + root->mNumChildren);
        delete[] root->mChildren;
        root->mChildren = nullptr;
        all.insert(all.end(), extra.begin(), extra.end());
        attach(root, all);
    }

    // Key-frame and full-frame groups as channels of one animation, in frames of their own rate;
    // each key's pose is the object's local transform.
    void animations() {
        std::vector<aiNodeAnim *> channels;
        double rate = 0;
        for (std::size_t i = 0; i < model.objects.size(); ++i) {
            std::uint32_t obj = model.objects[i].obj;
            // An object is skipped when it has no node to name or when its animation link, NO_LINK
            // included, lies outside the table.
            if (!node_of_object[i] || obj >= t.obj.size() || t.obj[obj].h.obj_anim_link >= t.animg.size())
                continue;
            const AnimGroup &g = t.animg[t.obj[obj].h.obj_anim_link];
            bool key = g.h.anim_type == ANIM_TYPE_KEY, full = g.h.anim_type == ANIM_TYPE_FULL;
            // Fewer than two keys make no motion, and a frame rate of 0 would be a division by
            // zero in the scale below.
            if ((!key && !full) || g.Anim.size() < 2 || g.h.frame_rate == 0)
                continue;
            rate = rate == 0 ? g.h.frame_rate : rate;
            // With a first group at 30 and this one at 60 the scale is 0.5, so key 20 of this
            // group lands on tick 10.
            double scale = rate / g.h.frame_rate; // every channel in ticks of the first group's rate
            auto *ch = new aiNodeAnim;
            ch->mNodeName = node_of_object[i]->mName;
            unsigned n = static_cast<unsigned>(g.Anim.size());
            ch->mNumPositionKeys = ch->mNumRotationKeys = ch->mNumScalingKeys = n;
            ch->mPositionKeys = new aiVectorKey[n];
            ch->mRotationKeys = new aiQuatKey[n];
            ch->mScalingKeys = new aiVectorKey[n];
            for (unsigned k = 0; k < n; ++k) {
                const ANIM_TYPE_S &r = g.Anim[k];
                // Both record kinds are read through one pointer, which relies on their floats
                // having the same layout from translate_x on: three for translation, three for
                // rotation, the flag word, three for scale.
                const float *pose = key ? &r.key_anim.translate_x : &r.full_anim.translate_x;
                // Key records carry their own frame number; full-frame records have one entry per
                // frame, so the index is the time.
                double time = (key ? r.key_anim.key : k) * scale;
                ch->mPositionKeys[k] = aiVectorKey(time, aiVector3D(pose[0], pose[1], pose[2]));
                ch->mRotationKeys[k] = aiQuatKey(
                    time, quaternion_of_euler(aiVector3D(pose[3], pose[4], pose[5]), g.h.anim_rot_mtx_order));
                // pose[6] is the expand flag word; the scale follows it.
                ch->mScalingKeys[k] = aiVectorKey(time, aiVector3D(pose[7], pose[8], pose[9]));
            }
            channels.push_back(ch);
        }
        if (channels.empty())
            return;
        auto *a = new aiAnimation;
        a->mName = aiString("animation");
        a->mTicksPerSecond = rate;
        // The duration is the latest last key of all channels, which takes the keys of a group to
        // be in rising order.
        for (aiNodeAnim *ch : channels)
            a->mDuration = std::max(a->mDuration, ch->mPositionKeys[ch->mNumPositionKeys - 1].mTime);
        a->mNumChannels = static_cast<unsigned>(channels.size());
        a->mChannels = owned_array(channels);
        out->mNumAnimations = 1;
        out->mAnimations = owned_array(std::vector<aiAnimation *>{a});
    }
};

// Assembles the scene. Meshes can be handed over only after objects() has filled the list, and the
// last two steps use the nodes it made. A scene without anything drawable throws before anything
// is allocated.
std::unique_ptr<aiScene> build(const TavoTables &tables, const std::string &texture_prefix) {
    scene3d::Scene model = scene3d::build_scene(tables);
    if (model.empty())
        throw ExportError("the scene has nothing to draw");
    Builder b{tables, model, std::make_unique<aiScene>(), {}, {}, {}, {}, {}, {}};
    aiNode *root = b.objects();
    b.out->mRootNode = root;
    b.materials(texture_prefix);
    b.out->mNumMeshes = static_cast<unsigned>(b.meshes.size());
    b.out->mMeshes = owned_array(b.meshes);
    b.cameras_and_lights(root);
    b.animations();
    // The explicit move is needed because a member, unlike a local variable, is not moved by a
    // plain return.
    return std::move(b.out);
}

// The file name without folder and extension: out/box.gltf gives box. A dot before the last slash
// belongs to a folder, so out.d/box gives box as well.
std::string base_of(const std::string &path) {
    std::size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(start, dot == std::string::npos || dot < start ? std::string::npos : dot - start);
}

// Keeps the closing slash so that a file name can be appended directly; a bare file name gives an
// empty string.
std::string folder_of(const std::string &path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// The scene in memory, with its textures embedded.
std::unique_ptr<aiScene> tables_to_scene(const TavoTables &tables) {
    return build(tables, "");
}

// Returns the library's identifier for the exporter, or an empty string for an extension that is
// not supported. Case is ignored, so X.GLB gives glb2.
std::string export_format(const std::string &path) {
    std::string ext = path.substr(std::min(path.size(), path.find_last_of('.') + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    // Without a dot, npos + 1 wraps to 0 and ext is the whole path. This check keeps an output
    // called just gltf from passing as a format.
    if (path.find('.') == std::string::npos)
        return "";
    if (ext == "gltf")
        return "gltf2";
    if (ext == "glb")
        return "glb2";
    if (ext == "obj")
        return "obj";
    return "";
}

// Exports to memory first and touches the disk only after the library has succeeded. Returns the
// paths written, companions included; every failure is thrown as ExportError.
std::vector<std::string> export_scene(const TavoTables &tables, const std::string &path) {
    std::string format = export_format(path);
    if (format.empty())
        throw ExportError("the output's extension names no format (.gltf, .glb or .obj)");
    std::string folder = folder_of(path), base = base_of(path);
    // OBJ keeps no pictures inside: they go beside it, named after it.
    bool pictures_beside = format == "obj";
    std::unique_ptr<aiScene> scene = build(tables, pictures_beside ? base + "_" : "");

    Assimp::Exporter exporter;
    Assimp::ExportProperties props;
    // Companion files (the glTF buffer) are named in the model after this.
    props.SetPropertyString(AI_CONFIG_EXPORT_BLOB_NAME, base);
    // The meshes come with three vertices of their own per triangle; joining identical ones lets
    // the file share them through its indices. The blobs belong to the exporter, so it must live
    // until the data is written.
    const aiExportDataBlob *blob =
        exporter.ExportToBlob(scene.get(), format, aiProcess_JoinIdenticalVertices, &props);
    if (!blob)
        throw ExportError(exporter.GetErrorString());

    // The first blob is the model; the others (buffer, material library) carry the file names the
    // model refers to them by, made from the model's base name.
    struct Output {
        std::string path;
        const std::uint8_t *data;
        std::size_t size;
    };
    // The entries only borrow their bytes, from the exporter's blobs and from the scene's
    // textures. The first entry is the model at the path the caller asked for.
    std::vector<Output> outputs;
    for (const aiExportDataBlob *b = blob; b; b = b->next) {
        std::string name = b == blob ? path : folder + b->name.C_Str();
        outputs.push_back({name, static_cast<const std::uint8_t *>(b->data), b->size});
    }
    // The pictures are already complete PNG files, so the mWidth bytes go out unchanged under the
    // names the materials use.
    for (unsigned i = 0; pictures_beside && i < scene->mNumTextures; ++i) {
        const aiTexture *x = scene->mTextures[i];
        outputs.push_back(
            {folder + x->mFilename.C_Str(), reinterpret_cast<const std::uint8_t *>(x->pcData), x->mWidth});
    }
    // Everything is made before anything is put in place; the model itself goes last, so a model
    // file never names a companion that is missing.
    std::vector<std::unique_ptr<files::OutputFile>> open;
    for (const Output &o : outputs) {
        auto f = std::make_unique<files::OutputFile>(o.path);
        if (!f->open() || !f->write(o.data, o.size))
            throw ExportError(o.path + ": cannot write: " + std::strerror(f->error()));
        // Files are kept in the order of outputs, so the same index means the same file in both
        // lists.
        open.push_back(std::move(f));
    }
    std::vector<std::string> written;
    for (std::size_t i = open.size(); i-- > 0;) {
        std::size_t k = (i + 1) % open.size(); // companions first, the model (0) last
        if (open[k]->commit() != files::OutputStatus::ok)
            throw ExportError(outputs[k].path + ": cannot write: " + std::strerror(open[k]->error()));
        written.push_back(outputs[k].path);
    }
    return written;
}

} // namespace model
