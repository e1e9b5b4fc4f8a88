// Scenes out to other tools: the drawable scene (tavo/scene3d) of a set of tables written through the
// Open Asset Import Library as glTF 2 (.gltf, .glb) or OBJ (.obj): the object tree with each object's
// transform, the meshes of its parts, materials with their colours and textures as PNG pictures,
// cameras, lights and the key-frame and full-frame animations.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tavo/tables.h"

struct aiScene;

namespace model {

struct ExportError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The library's scene for the tables at time 0 (for tests and for export_scene). Throws ExportError
// when the scene has nothing to draw.
std::unique_ptr<aiScene> tables_to_scene(const TavoTables &tables);

// The output format for a file name: "gltf2", "glb2" or "obj"; empty for any other extension.
std::string export_format(const std::string &path);

// Writes the tables' scene to `path` (format from its extension). Every file (the model, and for
// .gltf its buffer, for .obj its material library and texture pictures, named after `path`) is
// written through the kit's output-file helper and put in place only when all were made. Returns the
// files written. Throws ExportError naming what failed.
std::vector<std::string> export_scene(const TavoTables &tables, const std::string &path);

} // namespace model
