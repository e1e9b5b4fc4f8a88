// Models of any format the Open Asset Import Library reads, turned into a consistent scene: the node
// tree as objects with their transforms, meshes as shapes with a part per material, materials and
// their textures, cameras, lights and node animations (conventions in docs/scene-geometry.md).
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tavo/tables.h"

struct aiScene;

namespace model {

struct ImportOptions {
    // Every world coordinate is multiplied by this.
    float scale = 1;
    // The model's up axis, when it is to be turned upright ('y' or 'z'); 0 keeps the axes as they are.
    char up_axis = 0;
};

// What an import made, and what it left out.
struct ImportReport {
    std::uint64_t objects = 0, shapes = 0, parts = 0, triangles = 0, vertices = 0, materials = 0;
    std::uint64_t cameras = 0, lights = 0, animations = 0;
    // One line per texture: its source, its size and the texel format chosen.
    std::vector<std::string> textures;
    // What the scene file cannot hold, with the reason ("skin of mesh 'arm' (12 bones): ...").
    std::vector<std::string> dropped;
    // What was changed on the way in (texture resizes and formats): shown on standard error.
    std::vector<std::string> warnings;
};

// The model cannot be read or holds nothing a scene can show; what() says why (without the file).
struct ImportError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the bytes of a texture file named by the model (a path relative to the model's folder, or
// absolute); false when there is no such file.
using FileReader = std::function<bool(const std::string &path, std::vector<std::uint8_t> &bytes)>;

// The library's scene to a fresh set of tables (every derived field computed). Works on any scene
// the library might hand over, damaged ones included: bad indices, missing arrays and odd values
// are skipped and reported, never followed. Throws ImportError when nothing drawable is left.
void scene_to_tables(const aiScene &scene, const ImportOptions &options, const FileReader &files,
                     TavoTables &tables, ImportReport &report);

// Reads a model file through the library (polygons triangulated, duplicate vertices joined) and
// converts it. Texture files are looked up beside the model. Throws ImportError.
void import_model(const std::string &path, const ImportOptions &options, TavoTables &tables,
                  ImportReport &report);

// The report as `tavoimport --report` prints it.
std::string report_text(const ImportReport &report);

} // namespace model
