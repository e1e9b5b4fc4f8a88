// Meshes of the objects: each part's triangles resolved through its triangle group's references,
// placed in world space; and the whole build.
#include "tavo/scene3d/internal.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace scene3d {

namespace detail {

namespace {

// Morph keys of triangle groups count frames at the console's 30 frames a second.
constexpr double kMorphFramesPerSecond = 30;

// Two markers both mean "no link here", so the chain in resolve_material passes over either one
// without logging a fault. A number that is neither marker and is out of range does get logged.
bool no_mat(std::uint32_t m) {
    return m == NO_MAT_INDEX || m == NO_LINK;
}

// The material drawn: the part's, else the shape's, else the object's, else the default (0). A link
// beyond the material list is a fault and the chain goes on.
int resolve_material(const TavoTables &t, const std::uint32_t chain[3], const std::string records[3],
                     FaultLog &faults) {
    // The first usable link wins and the rest of the chain is not looked at, so a bad object link
    // goes unreported when the part already names a good material.
    for (int i = 0; i < 3; ++i) {
        std::uint32_t m = chain[i];
        if (no_mat(m))
            continue;
        // The result is shifted by one because 0 is taken by the default material: link 4 comes
        // back as 5. build_object_meshes undoes the shift when it fills in refs.material.
        if (m < t.mat.size())
            return static_cast<int>(m) + 1;
        faults.beyond(records[i], "material link", m, t.mat.size(), "materials");
    }
    return 0;
}

// The inverse transpose of a matrix's upper 3x3, which carries normals; the matrix itself when it
// cannot be inverted (a normal of a flattened object then still points somewhere sensible).
std::array<float, 9> normal_matrix(const Mat4 &m) {
    // The letters name the 3x3 row by row (a b c / d e f / g h i) while Mat4 is stored by columns,
    // hence the steps of four. The translation in elements 12 to 14 is left out, since a direction
    // must not be moved.
    float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    if (std::abs(det) < 1e-30f)
        return {a, d, g, b, e, h, c, f, i};
    // Cofactor matrix / det is the inverse transpose; stored column-major as (row, col) at [3 * col + row].
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float s = 1 / det;
    return {A * s, D * s, G * s, B * s, E * s, H * s, C * s, F * s, I * s};
}

// One kind of per-vertex or per-triangle value at the build's moment: the word view it is read
// from, the two groups picked around the current frame with their blend weight, and the number of
// floats per value. It holds a plain pointer to the view, so the Geometry must outlive it.
struct Values {
    const WordView *v = nullptr;
    Pick pick;
    unsigned width = 0;
    bool present() const { return pick.present(); }
    // Component k of value `index` (already checked against pick.count).
    float at(std::uint32_t index, unsigned k) const {
        // The index is widened before the multiplication so that a large index times the width is
        // not cut to 32 bits. With first = 100 and width = 3, component 1 of value 7 is read at
        // word 122.
        float x = v->f(pick.a->first + std::size_t(index) * width + k);
        // With a single group or a zero weight the second group is not read at all. Otherwise the
        // two values are blended linearly: 2 and 6 at weight 0.25 give 3.
        if (pick.a == pick.b || pick.w == 0)
            return x;
        float y = v->f(pick.b->first + std::size_t(index) * width + k);
        return x + (y - x) * pick.w;
    }
};

// One mesh to be built: a triangle group and the triangles of it to draw. An empty tris with all =
// false is valid and draws nothing, so a part with an empty list must not be confused with a shape
// that draws its whole group.
struct PartJob {
    std::uint32_t group;
    std::vector<std::uint32_t> tris; // empty with all = true
    bool all = false;
    RecordRefs refs;
    int material;
    std::string from; // the record that chose the triangles
};

// Maps 0..1 to 0..255 with rounding and clamps what lies outside: 0.5 becomes 128. The test is
// written as !(x > 0) rather than x <= 0 so that a NaN also ends up as 0 instead of reaching the
// integer cast.
std::uint8_t to_byte(float x) {
    if (!(x > 0))
        return 0;
    return x >= 1 ? 255 : static_cast<std::uint8_t>(x * 255 + 0.5f);
}

// Finds the first corner with the same vertex, texture coordinate, vertex normal and vertex colour
// indices. Corners are looked up by vertex: a table over the vertex group when it is not much larger
// than the mesh, else a hash map. A vertex keeps the first index set seen with it; a corner with
// another set (a seam) simply gets values of its own.
class CornerSharing {
public:
    // The table costs one slot per vertex of the group, so it is used only while that stays in
    // proportion to the mesh: for 10 triangles the limit is 184 vertices. A small part of a huge
    // group goes to the map, which holds just the vertices it meets.
    CornerSharing(std::uint32_t vertices, std::size_t triangles) : dense_(vertices <= 12 * triangles + 64) {
        if (dense_)
            table_.assign(vertices, Slot{});
    }
    // The corner holds vertex, texture coordinate, vertex normal and vertex colour index, in that
    // order, and self is the corner's own number in the mesh. Returning self means "not shared".
    // The vertex index must already be checked against the vertex count, because the dense table
    // is indexed without a test.
    std::uint32_t find(const std::uint32_t corner[4], std::uint32_t self) {
        Slot *slot;
        if (dense_) {
            slot = &table_[corner[0]];
        } else {
            slot = &map_[corner[0]];
        }
        // First corner at this vertex: it claims the slot and stands for later corners with the
        // same three other indices. The slot is not replaced afterwards, so two corners with equal
        // indices on the far side of a seam are not joined with each other.
        if (slot->corner == kNone) {
            *slot = {self, {corner[1], corner[2], corner[3]}};
            return self;
        }
        bool same = slot->rest[0] == corner[1] && slot->rest[1] == corner[2] && slot->rest[2] == corner[3];
        return same ? slot->corner : self;
    }

private:
    struct Slot {
        std::uint32_t corner = kNone;
        std::uint32_t rest[3] = {};
    };
    bool dense_;
    std::vector<Slot> table_;
    std::unordered_map<std::uint32_t, Slot> map_;
};

// Turns one job into a mesh of unshared corners in world space, three per triangle, with
// positions, normals, colours and texture coordinates kept in step. Faulty triangles are logged
// and left out. A mesh is appended to the scene only if at least one triangle remains, so callers
// must count meshes afterwards instead of assuming one per job.
void build_mesh(Scene &scene, const Object &object, const PartJob &job, const Geometry &geo, double time,
                FaultLog &faults) {
    const std::uint32_t g = job.group;
    const TriGroup &tg = geo.tri_groups[g];
    const double frame = time * kMorphFramesPerSecond;
    auto values = [&](RefKind kind, const std::vector<GroupSpan> &groups, const WordView &v, unsigned width,
                      const char *what) {
        Values out;
        out.v = &v;
        out.width = width;
        // The picks of all six kinds use the same frame, so positions, normals and colours of a
        // morphing group stay at the same moment. At 2.5 seconds the frame is 75.
        out.pick = pick_groups(tg.refs[kind], groups, frame, tg.frame_num, what, g, faults);
        return out;
    };
    Values vtx = values(REF_VTX, geo.vtx_groups, geo.vtx, 3, "vertex");
    if (!vtx.present()) {
        faults.add(node("tri_group", g), "no vertex group");
        return;
    }
    Values triColor = values(REF_TRI_COLOR, geo.tri_colors, geo.color, 4, "triangle colour");
    Values vtxColor = values(REF_VTX_COLOR, geo.vtx_colors, geo.color, 4, "vertex colour");
    Values triNv = values(REF_TRI_NV, geo.tri_nvs, geo.vector, 3, "triangle normal");
    Values vtxNv = values(REF_VTX_NV, geo.vtx_nvs, geo.vector, 3, "vertex normal");
    Values st = values(REF_ST, geo.st_groups, geo.st, 2, "texture coordinate");

    Mesh mesh;
    mesh.refs = job.refs;
    mesh.material = job.material;
    mesh.has_uvs = st.present();
    const std::size_t n = job.all ? tg.tri_words.size() : job.tris.size();
    mesh.positions.reserve(9 * n);
    mesh.normals.reserve(9 * n);
    mesh.colors.reserve(12 * n);
    mesh.uvs.reserve(6 * n);
    mesh.triangles.reserve(n);
    const Mat4 &M = object.world;
    const std::array<float, 9> N = normal_matrix(M);
    const WordView &tv = geo.tri;

    // An index is good when it is "none" or within its values; `what` names it in the fault.
    auto check = [&](std::uint32_t index, const Values &vals, std::uint32_t ti, const char *what) {
        // "None" passes, and so does any index when the group has no values of that kind, because
        // used() later keeps such an index from being read. Only an index into values that exist
        // can fail: with 8 values, 7 is good and 8 is a fault.
        if (index == NO_LINK || !vals.present() || index < vals.pick.count)
            return true;
        faults.beyond(node("tri_group", g), "triangle " + std::to_string(ti) + ": " + what + " index", index,
                      vals.pick.count, "");
        return false;
    };
    auto used = [](std::uint32_t index, const Values &vals) { return index != NO_LINK && vals.present(); };
    CornerSharing sharing(vtx.pick.count, n);
    mesh.shared_corner.reserve(3 * n);

    for (std::size_t k = 0; k < n; ++k) {
        std::uint32_t ti = job.all ? static_cast<std::uint32_t>(k) : job.tris[k];
        if (ti >= tg.tri_words.size()) {
            faults.beyond(job.from, "triangle index", ti, tg.tri_words.size(),
                          ("triangles of " + node("tri_group", g)).c_str());
            continue;
        }
        // ti counts triangles within the group, and tri_words turns it into the place of the
        // triangle's words. Words 3 and 4 hold the triangle's normal and colour index; four words
        // per corner follow from word 5, so corner 2 has its texture coordinate at word 14 and the
        // last word read is 16.
        const std::size_t w = tg.tri_words[ti];
        const std::uint32_t triNvIndex = tv.at(w + 3), triColorIndex = tv.at(w + 4);
        std::uint32_t corner[3][4];
        bool good = check(triNvIndex, triNv, ti, "triangle normal") &&
                    check(triColorIndex, triColor, ti, "triangle colour");
        for (int c = 0; c < 3 && good; ++c) {
            for (int j = 0; j < 4; ++j)
                corner[c][j] = tv.at(w + 5 + 4 * c + j);
            // The vertex index is tested apart from the others because "none" is not allowed here:
            // a corner without a position cannot be drawn.
            if (corner[c][0] == NO_LINK || corner[c][0] >= vtx.pick.count) {
                faults.beyond(node("tri_group", g), "triangle " + std::to_string(ti) + ": vertex index",
                              corner[c][0], vtx.pick.count, "");
                good = false;
                break;
            }
            good = check(corner[c][1], st, ti, "texture coordinate") &&
                   check(corner[c][2], vtxNv, ti, "vertex normal") &&
                   check(corner[c][3], vtxColor, ti, "vertex colour");
        }
        // The triangle is dropped whole, before anything is appended or handed to the corner
        // sharing. That keeps the arrays parallel and prevents a later corner from being pointed
        // at one that was never stored.
        if (!good)
            continue;

        Vec3 p[3];
        // Positions go to world space first and the face normal is taken from them, so it needs no
        // normal matrix. It serves the corners that have neither a vertex normal nor a triangle
        // normal.
        for (int c = 0; c < 3; ++c)
            p[c] = transform_point(
                M, {vtx.at(corner[c][0], 0), vtx.at(corner[c][0], 1), vtx.at(corner[c][0], 2)});
        const Vec3 face = normalized(cross(sub(p[1], p[0]), sub(p[2], p[0])));
        for (int c = 0; c < 3; ++c) {
            mesh.positions.insert(mesh.positions.end(), p[c].begin(), p[c].end());
            Vec3 nrm = face;
            // The more specific normal wins: the corner's own, then the triangle's, then the
            // face's. Colours below follow the same order, with white at the end.
            const Values *nv = used(corner[c][2], vtxNv) ? &vtxNv
                               : used(triNvIndex, triNv) ? &triNv
                                                         : nullptr;
            if (nv) {
                std::uint32_t i = nv == &vtxNv ? corner[c][2] : triNvIndex;
                Vec3 local{nv->at(i, 0), nv->at(i, 1), nv->at(i, 2)};
                Vec3 world{N[0] * local[0] + N[3] * local[1] + N[6] * local[2],
                           N[1] * local[0] + N[4] * local[1] + N[7] * local[2],
                           N[2] * local[0] + N[5] * local[1] + N[8] * local[2]};
                nrm = normalized(world, face);
            }
            mesh.normals.insert(mesh.normals.end(), nrm.begin(), nrm.end());
            const Values *col = used(corner[c][3], vtxColor)    ? &vtxColor
                                : used(triColorIndex, triColor) ? &triColor
                                                                : nullptr;
            if (col) {
                std::uint32_t i = col == &vtxColor ? corner[c][3] : triColorIndex;
                for (unsigned j = 0; j < 4; ++j)
                    mesh.colors.push_back(to_byte(col->at(i, j)));
                mesh.has_colors = true;
            } else {
                // White is stored even without a colour so that the array keeps four bytes per
                // corner. has_colors stays false if no corner of the mesh had a colour, which
                // tells such a mesh from one that is really coloured white.
                mesh.colors.insert(mesh.colors.end(), {255, 255, 255, 255});
            }
            if (used(corner[c][1], st)) {
                mesh.uvs.push_back(st.at(corner[c][1], 0));
                mesh.uvs.push_back(st.at(corner[c][1], 1));
            } else {
                mesh.uvs.insert(mesh.uvs.end(), {0.0f, 0.0f});
            }
        }
        for (int c = 0; c < 3; ++c) {
            // A corner whose normal or colour belongs to its triangle (or whose normal is the face's)
            // has values of its own.
            bool ownValues = !used(corner[c][2], vtxNv) ||
                             (!used(corner[c][3], vtxColor) && used(triColorIndex, triColor));
            // The corner's number is the count of corners stored so far, so skipped triangles
            // leave no gaps: the first corner of the second stored triangle is 3. An entry equal
            // to its own position means the corner shares with no earlier one.
            std::uint32_t self = static_cast<std::uint32_t>(mesh.shared_corner.size());
            mesh.shared_corner.push_back(ownValues ? self : sharing.find(corner[c], self));
        }
        // Records which triangle of the group this one came from. Once a triangle has been skipped
        // or a part lists only some, the position in the mesh no longer equals the index in the
        // group.
        mesh.triangles.push_back(ti);
    }
    if (mesh.triangles.empty())
        return;
    Vec3 lo = {mesh.positions[0], mesh.positions[1], mesh.positions[2]}, hi = lo;
    for (std::size_t i = 0; i < mesh.positions.size(); i += 3)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], mesh.positions[i + a]);
            hi[a] = std::max(hi[a], mesh.positions[i + a]);
        }
    mesh.bounds_min = lo;
    mesh.bounds_max = hi;
    scene.meshes.push_back(std::move(mesh));
}

} // namespace

// Appends the object's meshes at the end of the scene and notes their range, so they lie in one
// contiguous run. The object's world matrix must be set before the call, since the vertices are
// transformed with it. The count is zeroed first so that the early returns leave an empty range.
void build_object_meshes(Scene &scene, Object &object, const TavoTables &t, const Geometry &geo,
                         FaultLog &faults) {
    object.first_mesh = static_cast<int>(scene.meshes.size());
    object.mesh_count = 0;
    const Obj_area &o = t.obj[object.obj];
    const std::uint32_t s = o.h.obj_shape_link;
    if (s == NO_LINK)
        return;
    const std::string objName = node("obj", object.obj);
    if (s >= t.shape.size()) {
        faults.beyond(objName, "shape link", s, t.shape.size(), "shapes");
        return;
    }
    const Shape_area &shape = t.shape[s];
    const std::string shapeName = node("shape", s);
    auto group_ok = [&](std::uint32_t g, const std::string &from) {
        if (g < geo.tri_groups.size())
            return true;
        faults.beyond(from, "triangle group", g, geo.tri_groups.size(), "triangle groups");
        return false;
    };
    std::vector<PartJob> jobs;
    if (shape.shape_part_link.empty()) {
        // A shape without parts draws its whole triangle group.
        std::uint32_t chain[3] = {NO_MAT_INDEX, shape.h.shape_mat_link, o.h.obj_mat_link};
        std::string names[3] = {shapeName, shapeName, objName};
        if (group_ok(shape.h.shape_tri_link, shapeName))
            jobs.push_back({shape.h.shape_tri_link,
                            {},
                            true,
                            {object.obj, s, kNone, shape.h.shape_tri_link, kNone},
                            resolve_material(t, chain, names, faults),
                            shapeName});
    }
    // A bad part link or triangle group costs only that part; the remaining parts are still drawn.
    for (std::uint32_t p : shape.shape_part_link) {
        if (p >= t.part.size()) {
            faults.beyond(shapeName, "part link", p, t.part.size(), "parts");
            continue;
        }
        const Part_area &part = t.part[p];
        const std::string partName = node("part", p);
        if (!group_ok(part.h.tri_group_index, partName))
            continue;
        std::uint32_t chain[3] = {part.h.mat_index, shape.h.shape_mat_link, o.h.obj_mat_link};
        std::string names[3] = {partName, shapeName, objName};
        jobs.push_back({part.h.tri_group_index,
                        part.tri_index,
                        false,
                        {object.obj, s, p, part.h.tri_group_index, kNone},
                        resolve_material(t, chain, names, faults),
                        partName});
    }
    for (PartJob &job : jobs) {
        // Back from the shifted number to the index in the material list: 5 becomes 4, and the
        // default material 0 becomes kNone because no record stands behind it.
        job.refs.material = job.material > 0 ? static_cast<std::uint32_t>(job.material - 1) : kNone;
        build_mesh(scene, object, job, geo, scene.time, faults);
    }
    object.mesh_count = static_cast<int>(scene.meshes.size()) - object.first_mesh;
}

// The first mesh sets the box and the others widen it. Starting from zero instead would pull the
// origin into the box of a scene that lies far from it.
void compute_bounds(Scene &scene) {
    bool any = false;
    for (const Mesh &m : scene.meshes) {
        for (int a = 0; a < 3; ++a) {
            scene.bounds_min[a] = any ? std::min(scene.bounds_min[a], m.bounds_min[a]) : m.bounds_min[a];
            scene.bounds_max[a] = any ? std::max(scene.bounds_max[a], m.bounds_max[a]) : m.bounds_max[a];
        }
        any = true;
    }
    if (!any)
        scene.bounds_min = scene.bounds_max = {0, 0, 0};
}

} // namespace detail

// Objects come first because the mesh step walks scene.objects and uses their world matrices, and
// the bounds need the finished meshes. The geometry index is made once and shared by all objects.
Scene build_scene(const TavoTables &tables, const BuildOptions &options) {
    Scene scene;
    scene.time = options.time;
    detail::FaultLog faults(scene.faults);
    detail::build_objects(scene, tables, options, faults);
    detail::build_materials(scene, tables);
    const detail::Geometry geo = detail::index_geometry(tables, faults);
    for (Object &o : scene.objects)
        detail::build_object_meshes(scene, o, tables, geo, faults);
    detail::compute_bounds(scene);
    detail::build_view(scene, tables, faults);
    return scene;
}

// Builds a new scene around the old one's materials and textures, remaking the meshes of dirty
// objects and moving the others over. Material edits are therefore not picked up here;
// rebuild_materials does that. The result lists mesh indices in the new scene whose content
// differs from what stood there before. It does not name indices past a shortened list, so a
// caller must also look at the new mesh count.
std::vector<int> rebuild_objects(Scene &scene, const TavoTables &tables,
                                 const std::vector<std::uint32_t> &objs, const BuildOptions &options) {
    Scene next;
    next.time = options.time;
    next.materials = std::move(scene.materials);
    next.textures = std::move(scene.textures);
    detail::FaultLog faults(next.faults);
    detail::build_objects(next, tables, options, faults);

    // An object is rebuilt when it is listed, lies below a listed one, or was not in the old tree.
    std::unordered_map<std::uint32_t, int> old;
    for (std::size_t i = 0; i < scene.objects.size(); ++i)
        old[scene.objects[i].obj] = static_cast<int>(i);
    std::vector<char> dirty(next.objects.size(), 0);
    for (std::size_t i = 0; i < next.objects.size(); ++i) {
        const Object &o = next.objects[i];
        bool listed = std::find(objs.begin(), objs.end(), o.obj) != objs.end();
        // The parent's flag is read while the list is still being filled, so this relies on
        // parents standing before their children in next.objects. Dirtiness then passes down any
        // depth in one pass.
        dirty[i] = listed || (o.parent >= 0 && dirty[o.parent]) || !old.count(o.obj);
    }
    const detail::Geometry geo = detail::index_geometry(tables, faults);
    std::vector<int> changed;
    for (std::size_t i = 0; i < next.objects.size(); ++i) {
        Object &o = next.objects[i];
        if (dirty[i]) {
            detail::build_object_meshes(next, o, tables, geo, faults);
            for (int m = 0; m < o.mesh_count; ++m)
                changed.push_back(o.first_mesh + m);
            continue;
        }
        const Object &was = scene.objects[old[o.obj]];
        // The kept meshes are already in world space under the old matrix, so the object keeps
        // that matrix too and the two agree.
        o.world = was.world;
        o.first_mesh = static_cast<int>(next.meshes.size());
        o.mesh_count = was.mesh_count;
        for (int m = 0; m < was.mesh_count; ++m) {
            next.meshes.push_back(std::move(scene.meshes[was.first_mesh + m]));
            // An untouched mesh still counts as changed when its index moves. If an earlier object
            // grows from 2 meshes to 3, the meshes after it shift by one and are reported, while
            // those before it are not.
            if (was.first_mesh + m != o.first_mesh + m)
                changed.push_back(o.first_mesh + m);
        }
    }
    detail::compute_bounds(next);
    detail::build_view(next, tables, faults);
    scene = std::move(next);
    return changed;
}

// Lists the objects whose own animation or morphing geometry can change with time. Children of a
// moving object are not added for that reason; rebuild_objects reaches them through the parent.
std::vector<std::uint32_t> animated_objects(const TavoTables &t) {
    std::vector<char> morph;
    {
        // The index is built only to count keys, so its faults go to a list that is thrown away
        // and the caller's scene does not get them a second time.
        std::vector<Fault> ignored;
        detail::FaultLog faults(ignored);
        const detail::Geometry geo = detail::index_geometry(t, faults);
        for (const detail::TriGroup &g : geo.tri_groups) {
            bool keyed = false;
            // More than one key in any of the group's references is enough, so a group whose
            // colours or texture coordinates alone change counts as morphing too.
            for (const detail::Reference &r : g.refs)
                keyed |= r.keys.size() > 1;
            morph.push_back(keyed);
        }
    }
    // A group number out of range counts as not morphing, so links can be passed in unchecked.
    auto morphs = [&](std::uint32_t group) { return group < morph.size() && morph[group]; };
    std::vector<std::uint32_t> out;
    for (std::uint32_t o = 0; o < t.obj.size(); ++o) {
        const Obj_area0 &h = t.obj[o].h;
        bool moving = false;
        if (h.obj_anim_link < t.animg.size()) {
            const AnimGroup &g = t.animg[h.obj_anim_link];
            // A billboard counts as moving whatever its number of entries, while the full and key
            // types need at least two: a single entry gives one fixed pose.
            moving =
                g.h.anim_type == ANIM_TYPE_BILLBOARD ||
                ((g.h.anim_type == ANIM_TYPE_FULL || g.h.anim_type == ANIM_TYPE_KEY) && g.Anim.size() > 1);
        }
        if (!moving && h.obj_shape_link < t.shape.size()) {
            const Shape_area &shape = t.shape[h.obj_shape_link];
            moving = shape.shape_part_link.empty() && morphs(shape.h.shape_tri_link);
            for (std::uint32_t p : shape.shape_part_link)
                moving |= p < t.part.size() && morphs(t.part[p].h.tri_group_index);
        }
        if (moving)
            out.push_back(o);
    }
    return out;
}

void rebuild_materials(Scene &scene, const TavoTables &tables) {
    detail::build_materials(scene, tables);
}

} // namespace scene3d
