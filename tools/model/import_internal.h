// The importer's state while one scene of the library becomes tables; shared by its parts (nodes,
// meshes, materials, cameras and lights, animations).
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <assimp/scene.h>

#include "tools/model/model_import.h"
#include "tools/model/raw_lists.h"
#include "tools/model/texture_convert.h"

namespace model {

// The text of a library string, never read beyond its buffer whatever its length says.
std::string text_of(const aiString &s);

struct Importer {
    Importer(const aiScene &scene, const ImportOptions &options, const FileReader &files, TavoTables &tables,
             ImportReport &report);

    const aiScene &s;
    const ImportOptions &opt;
    const FileReader &files;
    TavoTables &t;
    ImportReport &rep;

    // The turn and scale the options ask for, put in front of the root's transform.
    aiMatrix4x4 correction;

    RawListBuilder vtx{VTX_LIST_TAG, false};
    RawListBuilder tri{TRI_LIST_TAG, false};
    RawListBuilder color{COLOR_LIST_TAG, true};
    RawListBuilder vector{VECTOR_LIST_TAG, true};
    RawListBuilder st{ST_LIST_TAG, false};

    struct NodeInfo {
        u32 obj;
        aiMatrix4x4 world;
    };
    std::unordered_map<const aiNode *, NodeInfo> nodes;
    std::map<std::string, const aiNode *> node_by_name; // the first node of each name
    std::map<std::vector<unsigned>, u32> shape_of_meshes;
    std::map<unsigned, u32> mat_of;        // material of the library -> material item
    std::map<std::string, u32> tex_of_key; // texture source and wrap -> texture item

    // Parts, in the order they run.
    void convert_nodes();
    // A shape for the node's meshes (shared by nodes that show the same meshes); NO_LINK when none of
    // them has a triangle.
    u32 shape_for(const aiNode &node);
    u32 material(unsigned index);
    // A texture item for a picture the material names, fitted to the texture memory; NO_LINK (and a
    // line in the report) when the picture cannot be had.
    u32 texture(const std::string &path, u32 wrap_s, u32 wrap_t, const std::string &material_name);
    bool picture(const std::string &path, Picture &out, std::string &why);
    void convert_cameras();
    void convert_lights();
    void convert_animations();
    void note_dropped_mesh_content();

    // A static pose for an object; false for the identity, which needs no group.
    u32 static_group(const aiMatrix4x4 &local, const std::string &what);
    u32 add_object(const std::string &name, u32 parent);
    const NodeInfo *node_named(const aiString &name) const;
    // A child object of `parent` placed at `where` (the camera's eye, look-at and up points).
    u32 add_point_object(const std::string &name, u32 parent, const aiVector3D &where);
};

} // namespace model
