// What the model tests compare: a model as the library reads it (triangles in world space,
// material colours, node names), and the sample models they read.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tavo/tables.h"

// The library's sample models (Debian's assimp-testmodels).
inline const std::string kSampleModels = "/usr/share/assimp/models/";

struct ModelContent {
    // Each triangle's three corners in world space, corners and triangles in a canonical order.
    std::vector<std::array<float, 9>> triangles;
    std::vector<std::array<float, 4>> material_colours; // of materials some drawn mesh uses, sorted
    std::vector<std::string> node_names;                // sorted
    float size = 0;                                     // the largest side of the world box
};

// Reads a model through the library with the importer's steps (triangulated, vertices joined);
// throws std::runtime_error when it cannot.
ModelContent read_model(const std::string &path);

// Reads a scene file into tables with the library's own rules, without a dump; false when it fails
// or its dump would hold a warning.
bool read_scene_clean(const std::string &path, TavoTables &tables);
