// Reading a model file through the library, and the import report's text.
#include <fstream>
#include <iterator>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "tools/model/model_import.h"

namespace model {

namespace {

// The trailing slash stays in the result so a file name can be appended directly:
// "models/ship/hull.obj" gives "models/ship/". A path without a slash gives an empty string, and
// names are then looked up in the working directory.
std::string folder_of(const std::string &path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// False means the file could not be opened or a read error came midway, in which case bytes may
// hold only a part. An empty file is a success with no bytes.
bool read_file(const std::string &path, std::vector<std::uint8_t> &bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

void import_model(const std::string &path, const ImportOptions &options, TavoTables &tables,
                  ImportReport &report) {
    // The importer owns the scene it reads, so it must stay alive until scene_to_tables has
    // returned.
    Assimp::Importer importer;
    // World coordinates stay the source's: no turn of a file's declared up axis, no change of units.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_IGNORE_UP_DIRECTION, true);
    importer.SetPropertyBool(AI_CONFIG_FBX_CONVERT_TO_M, false);
    // Sorting by primitive type splits points and lines into meshes of their own, so after
    // triangulation a mesh of faces holds only triangles.
    const unsigned steps = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                           aiProcess_ValidateDataStructure;
    const aiScene *scene = importer.ReadFile(path, steps);
    if (!scene)
        throw ImportError(importer.GetErrorString());
    if (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)
        throw ImportError("the library read an incomplete scene (no meshes)");
    std::string folder = folder_of(path);
    // The folder is captured by reference, which holds because the reader is used only during the
    // call below. For "models/ship.obj", "tex/a.png" is read from "models/tex/a.png", while a name
    // starting with a slash is used as it is.
    FileReader beside = [&](const std::string &name, std::vector<std::uint8_t> &bytes) {
        return read_file(!name.empty() && name[0] == '/' ? name : folder + name, bytes);
    };
    scene_to_tables(*scene, options, beside, tables, report);
}

std::string report_text(const ImportReport &r) {
    std::string out;
    auto line = [&](const std::string &s) { out += s + "\n"; };
    line("objects: " + std::to_string(r.objects));
    line("shapes: " + std::to_string(r.shapes) + " with " + std::to_string(r.parts) + " parts");
    line("triangles: " + std::to_string(r.triangles) + " on " + std::to_string(r.vertices) + " vertices");
    line("materials: " + std::to_string(r.materials));
    line("textures: " + std::to_string(r.textures.size()));
    for (const std::string &t : r.textures)
        line("  " + t);
    line("cameras: " + std::to_string(r.cameras));
    line("lights: " + std::to_string(r.lights));
    line("animations: " + std::to_string(r.animations));
    line("dropped: " + std::to_string(r.dropped.size()));
    for (const std::string &d : r.dropped)
        line("  " + d);
    return out;
}

} // namespace model
