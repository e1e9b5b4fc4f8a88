// Small meshes of the example scene and how they go into the raw geometry lists.
#pragma once

#include "tests/support/scene_builder.h"

#include <array>

struct Mesh {
    std::vector<float> xyz;                    // vertex positions
    std::vector<float> st;                     // one texture coordinate per vertex
    std::vector<float> nv;                     // vertex normals; empty: pointing away from the centre
    std::vector<std::array<uint32_t, 3>> tris; // corners, counter-clockwise seen from outside
};

Mesh cubeMesh();
Mesh octahedronMesh();
Mesh tetrahedronMesh();
Mesh quadMesh();

// Adds the mesh's vertex, texture-coordinate, vertex normal and vertex colour groups and its
// triangle group; returns the triangle group's number.
uint32_t addMesh(sb::SceneBuilder &b, const Mesh &mesh, uint32_t nameIndex, const float rgba[4]);
