// Meshes to shapes: the meshes a node shows become one shape whose vertex, texture-coordinate,
// normal and colour groups hold all their vertices, with one triangle group and one part per
// material.
#include <algorithm>
#include <map>

#include "tools/model/import_internal.h"
#include "tools/model/tables_fill.h"

namespace model {

namespace {

// A mesh the shape can take: it has vertices and faces.
bool usable(const aiMesh *m) {
    return m && m->mVertices && m->mNumVertices > 0 && m->mFaces && m->mNumFaces > 0;
}

// An index past the mesh's own vertices must be refused here: once the mesh's base is added it
// could silently name a vertex of the next mesh in the shape.
bool drawable(const aiFace &f, unsigned vertices) {
    return f.mNumIndices == 3 && f.mIndices && f.mIndices[0] < vertices && f.mIndices[1] < vertices &&
           f.mIndices[2] < vertices;
}

// A reference record naming one still group, or none.
void reference(std::vector<u32> &header, u32 group) {
    // A reference takes one word when there is no group and three when there is, so whatever comes
    // after it in the header has no fixed place.
    if (group == NO_LINK) {
        header.push_back(0);
        return;
    }
    header.insert(header.end(), {1, 0, group});
}

} // namespace

// The work goes in two rounds over the same list of meshes: first all per-vertex groups, then the
// triangles that index them. Both rounds must keep the same mesh order, since a corner's index is
// the mesh's base plus its own vertex number.
u32 Importer::shape_for(const aiNode &node) {
    std::vector<unsigned> meshes;
    // Mesh numbers out of range and meshes without vertices or faces are left out here, so the
    // loops below can use each listed mesh without checking it again.
    for (unsigned i = 0; node.mMeshes && i < node.mNumMeshes; ++i)
        if (s.mMeshes && node.mMeshes[i] < s.mNumMeshes && usable(s.mMeshes[node.mMeshes[i]]))
            meshes.push_back(node.mMeshes[i]);
    if (meshes.empty())
        return NO_LINK;
    // The key is the filtered list in the node's order, so {2, 5} and {5, 2} make two shapes. A
    // shared shape keeps the name of the first node that showed it.
    auto known = shape_of_meshes.find(meshes);
    if (known != shape_of_meshes.end())
        return known->second;

    // Which values the shape's groups carry: a group is made when any mesh has such values; meshes
    // without them fill their places with zeros and their corners name none.
    bool any_st = false, any_nv = false, any_color = false;
    // The sums are 64 bits wide so that many large meshes cannot wrap round before the limit is
    // tested.
    std::uint64_t vertices = 0, faces = 0;
    for (unsigned m : meshes) {
        const aiMesh &mesh = *s.mMeshes[m];
        any_st |= mesh.mTextureCoords[0] != nullptr;
        any_nv |= mesh.mNormals != nullptr;
        any_color |= mesh.mColors[0] != nullptr;
        vertices += mesh.mNumVertices;
        faces += mesh.mNumFaces;
    }
    // NO_LINK in a corner means "no value", so no vertex may have that number. Below this limit
    // the casts of the count to u32 lose nothing.
    if (vertices >= NO_LINK)
        throw TooLarge("a shape has more vertices than a triangle can index");

    std::string name = text_of(node.mName);
    u32 name_index = add_name(t, name.empty() ? "shape_" + std::to_string(t.shape.size()) : name);
    u32 vtx_group = vtx.begin_group(VTX_GROUP_TAG, {name_index, static_cast<u32>(vertices)});
    vtx.reserve(3 * vertices);
    for (unsigned m : meshes) {
        const aiMesh &mesh = *s.mMeshes[m];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v)
            for (unsigned c = 0; c < 3; ++c)
                vtx.value(mesh.mVertices[v][c]);
    }
    vtx.end_group();

    // Writes one group with `width` values for each vertex of the shape, in the same order as the
    // positions, so a single number serves a corner in all the lists. The callback must write its
    // full width even for a mesh that lacks the values: if a mesh of 4 vertices without normals
    // comes before one of 8 with them, the group has 36 values and the first 12 are filler.
    auto values = [&](RawListBuilder &list, u32 tag, int table, unsigned width, auto &&of_mesh) {
        u32 group = list.begin_group(tag, {static_cast<u32>(vertices)}, table);
        list.reserve(width * vertices);
        for (unsigned m : meshes) {
            const aiMesh &mesh = *s.mMeshes[m];
            for (unsigned v = 0; v < mesh.mNumVertices; ++v)
                of_mesh(mesh, v);
        }
        list.end_group();
        return group;
    };
    u32 st_group = NO_LINK, nv_group = NO_LINK, color_group = NO_LINK;
    // Texture coordinates in tile units, t = 0 at the first texel row: the library's (u, v) with v
    // up from the bottom of the picture are exactly that.
    if (any_st)
        st_group = values(st, ST_GROUP_TAG, 0, 2, [&](const aiMesh &mesh, unsigned v) {
            const aiVector3D *uv = mesh.mTextureCoords[0];
            st.value(uv ? uv[v].x : 0);
            st.value(uv ? uv[v].y : 0);
        });
    if (any_nv)
        nv_group =
            values(vector, VECTOR_GROUP_TAG | PER_VERTEX_SUB_KIND, 1, 3, [&](const aiMesh &mesh, unsigned v) {
                for (unsigned c = 0; c < 3; ++c)
                    vector.value(mesh.mNormals ? mesh.mNormals[v][c] : 0);
            });
    if (any_color)
        color_group =
            values(color, COLOR_GROUP_TAG | PER_VERTEX_SUB_KIND, 1, 4, [&](const aiMesh &mesh, unsigned v) {
                const aiColor4D *c = mesh.mColors[0];
                // A mesh without colours fills its places with opaque white; its corners name no
                // colour, so the filler is not referred to.
                for (float x : {c ? c[v].r : 1, c ? c[v].g : 1, c ? c[v].b : 1, c ? c[v].a : 1})
                    color.value(x);
            });

    // The triangle count is not known until bad faces are skipped. It stands before the
    // references, whose length varies, so it can be set later as word 3.
    std::vector<u32> header = {name_index, 0, 1, 0}; // name, still, one frame, triangle count (below)
    // The references are told apart only by their order, so an absent group must still write its
    // zero.
    reference(header, vtx_group);
    reference(header, NO_LINK); // triangle colours
    reference(header, color_group);
    reference(header, NO_LINK); // triangle normals
    reference(header, nv_group);
    reference(header, st_group);
    u32 tri_group = tri.begin_group(TRI_GROUP_TAG, header);
    // A triangle takes 19 words: 5 in front, 3 corners of 4, and 2 block lengths.
    tri.reserve(19 * faces);

    // One part per material, in the order the materials first appear.
    std::map<u32, std::size_t> part_of_material;
    std::vector<Part_area> parts;
    u32 triangles = 0, base = 0;
    std::uint64_t skipped = 0;
    for (unsigned m : meshes) {
        const aiMesh &mesh = *s.mMeshes[m];
        u32 mat = material(mesh.mMaterialIndex);
        // The next free part number is offered and kept only if the material is new. Materials 7,
        // 3, 7 give parts 0 and 1, and the third mesh adds its triangles to part 0.
        auto [slot, added] = part_of_material.emplace(mat, parts.size());
        if (added) {
            parts.push_back(new_part());
            Part_area &p = parts.back();
            // Meshes without a material all share the NO_LINK key and so end up in one part.
            p.h.mat_index = mat == NO_LINK ? NO_MAT_INDEX : mat;
            p.h.tri_group_index = tri_group;
            std::string mesh_name = text_of(mesh.mName);
            p.h.part_name_index = add_name(
                t, mesh_name.empty() ? name + "_part" + std::to_string(parts.size() - 1) : mesh_name);
        }
        Part_area &part = parts[slot->second];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace &face = mesh.mFaces[f];
            if (!drawable(face, mesh.mNumVertices)) {
                // Only faces of three indices are counted here; points and lines are reported by
                // note_dropped_mesh_content.
                skipped += face.mNumIndices == 3;
                continue;
            }
            for (u32 w : {TRI_TAG, triangles, TRI_RECORD_SIZE, NO_LINK, NO_LINK})
                tri.word(w);
            for (unsigned c = 0; c < 3; ++c) {
                // After a first mesh of 4 vertices, index 2 of the second mesh becomes vertex 6 of
                // the shape.
                u32 v = base + face.mIndices[c];
                tri.word(v);
                tri.word(mesh.mTextureCoords[0] ? v : NO_LINK);
                tri.word(mesh.mNormals ? v : NO_LINK);
                tri.word(mesh.mColors[0] ? v : NO_LINK);
            }
            tri.word(0); // block lengths
            tri.word(0);
            // The number stored in the record and the one in the part's list must agree, so the
            // counter moves on only after both are written.
            part.tri_index.push_back(triangles++);
        }
        // The base grows by all the mesh's vertices, even if its faces were skipped, because all
        // of them were written to the groups.
        base += mesh.mNumVertices;
    }
    tri.set_header_word(3, triangles); // tri_num
    tri.end_group();
    if (skipped)
        rep.dropped.push_back(std::to_string(skipped) + " triangles of '" + name +
                              "': a corner names a vertex the mesh does not have");

    Shape_area shape = new_shape();
    shape.h.shape_name_index = name_index;
    shape.h.shape_tri_link = tri_group;
    for (Part_area &p : parts) {
        // A part whose faces were all skipped is not stored. Links are therefore taken from the
        // table's size at this point and not from the part's place in `parts`.
        if (p.tri_index.empty())
            continue;
        shape.shape_part_link.push_back(static_cast<u32>(t.part.size()));
        t.part.push_back(std::move(p));
        ++rep.parts;
    }
    rep.triangles += triangles;
    // A shape is counted once, however many nodes show it, because later nodes return early from
    // the cache.
    rep.vertices += vertices;
    t.shape.push_back(std::move(shape));
    ++rep.shapes;
    u32 index = static_cast<u32>(t.shape.size() - 1);
    shape_of_meshes.emplace(meshes, index);
    return index;
}

// What the meshes hold that a shape cannot, once per mesh.
void Importer::note_dropped_mesh_content() {
    // This goes over all the scene's meshes, including those that no node shows.
    for (unsigned i = 0; s.mMeshes && i < s.mNumMeshes; ++i) {
        const aiMesh *m = s.mMeshes[i];
        if (!m)
            continue;
        std::string name = "mesh '" + text_of(m->mName) + "'";
        if (m->mNumBones)
            rep.dropped.push_back("skin of " + name + " (" + std::to_string(m->mNumBones) +
                                  " bones): the scene file has no skins; the mesh keeps its rest pose");
        if (m->mNumAnimMeshes)
            rep.dropped.push_back(
                std::to_string(m->mNumAnimMeshes) + " morph targets of " + name +
                ": the file's morph keys blend whole vertex groups in time, not weighted targets");
        if (m->mTextureCoords[1])
            rep.dropped.push_back("texture coordinate sets after the first of " + name +
                                  ": a corner has one");
        if (m->mColors[1])
            rep.dropped.push_back("colour sets after the first of " + name + ": a corner has one");
        std::uint64_t other = 0;
        for (unsigned f = 0; m->mFaces && f < m->mNumFaces; ++f)
            other += m->mFaces[f].mNumIndices != 3;
        if (other)
            rep.dropped.push_back(std::to_string(other) + " points and lines of " + name +
                                  ": a shape is made of triangles");
    }
}

} // namespace model
