// The 3-D view's scene: built from the tables with the scene model, drawn with the model's shared
// GL drawing, and kept in step with edits by comparing fingerprints of the records it was built
// from, so an edit rebuilds only the objects or materials it touched.
#include "editor/view3d/scene_view.h"

#include "tavo/scene3d/gl_draw.h"
#include "tavo/tables.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <type_traits>

namespace view3d {

namespace {

// A 64-bit fingerprint of bytes: eight at a time, mixed by multiplication. Not cryptographic; two
// tables that differ give different prints except by a chance of about 2^-64.
class Print {
public:
    void bytes(const void *data, std::size_t size) {
        const auto *p = static_cast<const unsigned char *>(data);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            mix(word);
        }
        std::uint64_t tail = 0;
        if (size > i) // an empty vector's data() may be null, which memcpy must not get
            std::memcpy(&tail, p + i, size - i);
        mix(tail ^ (std::uint64_t(size) << 56));
    }
    template <class T> void value(const T &v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    template <class T> void list(const std::vector<T> &v) {
        static_assert(std::is_trivially_copyable_v<T>);
        value(v.size());
        bytes(v.data(), v.size() * sizeof(T));
    }
    std::uint64_t get() const { return _h; }

private:
    void mix(std::uint64_t word) {
        _h = (_h ^ word) * 0x9e3779b97f4a7c15ull;
        _h ^= _h >> 29;
    }
    std::uint64_t _h = 0x243f6a8885a308d3ull;
};

template <class Record, class Fold>
std::vector<std::uint64_t> prints(const std::vector<Record> &table, Fold fold) {
    std::vector<std::uint64_t> out;
    out.reserve(table.size());
    for (const Record &r : table) {
        Print p;
        fold(p, r);
        out.push_back(p.get());
    }
    return out;
}

// What the drawable scene was built from, record by record. A change of the raw geometry lists takes
// a whole rebuild; a change of what the scene is seen with (its links, cameras, lights,
// environments) a rebuild of the view and of the objects it names; the rest names the objects or
// materials to rebuild.
struct Prints {
    std::uint64_t geometry = 0, view = 0;
    std::vector<std::uint64_t> obj, shape, part, anim, mat, tex, teximg;

    static Prints of(const TavoTables &t) {
        Prints p;
        Print g;
        for (const RawList *raw : {&t.bufvtx, &t.buftri, &t.bufcolor, &t.bufvector, &t.bufst})
            g.list(*raw);
        p.geometry = g.get();
        Print v;
        v.value(t.sh);
        v.list(t.scene_obj_link_index);
        v.list(t.scene_env_link_index);
        v.list(t.scene_cam_link_index);
        v.list(t.scene_light_link_index);
        for (const Cam_area &c : t.cam)
            v.value(c.h);
        for (const Env_area &e : t.env)
            v.value(e.h);
        for (const Light_area &l : t.light) {
            v.value(l.h);
            v.list(l.DirLight);
        }
        p.view = v.get();
        // An object's children and levels of detail are its part of the tree: a change there rebuilds
        // it with its subtree.
        p.obj = prints(t.obj, [](Print &q, const Obj_area &o) {
            q.value(o.h);
            q.list(o.obj_child_link);
            q.list(o.obj_lod_link);
        });
        p.shape = prints(t.shape, [](Print &q, const Shape_area &s) {
            q.value(s.h);
            q.list(s.shape_part_link);
        });
        p.part = prints(t.part, [](Print &q, const Part_area &r) {
            q.value(r.h);
            q.list(r.tri_index);
        });
        p.anim = prints(t.animg, [](Print &q, const AnimGroup &a) {
            q.value(a.h);
            q.list(a.Anim);
        });
        p.mat = prints(t.mat, [](Print &q, const Mat_area &m) {
            q.value(m.h);
            q.list(m.tex_index);
        });
        p.tex = prints(t.tex, [](Print &q, const Tex_area &x) {
            const TexData_ANIM_ON &on = x.texdata.anim_on;
            q.value(x.h);
            q.value(x.texdata.anim_off);
            q.list(on.tex_tile_img_index);
            q.list(on.tex_tile_width);
            q.list(on.tex_tile_height);
        });
        p.teximg = prints(t.teximg, [](Print &q, const TexImg_area &x) {
            q.value(x.h);
            q.list(x.TexImgData);
        });
        return p;
    }
};

// Indices whose prints differ, or every index when the table's size changed.
std::vector<std::uint32_t> changed(const std::vector<std::uint64_t> &before,
                                   const std::vector<std::uint64_t> &now) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (i >= before.size() || before[i] != now[i])
            out.push_back(static_cast<std::uint32_t>(i));
    return out;
}

// The longest run of the time-driven animation groups: full-frame groups run their records, key
// frame groups to their largest key, at their frame rates.
double animationLength(const TavoTables &t) {
    double longest = 0;
    for (const AnimGroup &g : t.animg) {
        if (g.h.frame_rate == 0)
            continue;
        double frames = 0;
        if (g.h.anim_type == ANIM_TYPE_FULL)
            frames = static_cast<double>(g.Anim.size());
        else if (g.h.anim_type == ANIM_TYPE_KEY)
            for (const ANIM_TYPE_S &a : g.Anim)
                frames = std::max(frames, static_cast<double>(a.key_anim.key));
        longest = std::max(longest, frames / g.h.frame_rate);
    }
    return longest;
}

struct NodeRef {
    std::string kind;
    std::uint32_t index = 0;
    bool valid = false;
};

// "obj_12" -> {"obj", 12}. Quiet, unlike the graph's own decoding, which traces.
NodeRef parseNode(const std::string &name) {
    NodeRef ref;
    std::size_t underscore = name.find('_');
    if (underscore == std::string::npos || underscore + 1 >= name.size())
        return ref;
    char *end = nullptr;
    unsigned long index = std::strtoul(name.c_str() + underscore + 1, &end, 10);
    ref.kind = name.substr(0, underscore);
    ref.index = static_cast<std::uint32_t>(index);
    ref.valid = end && *end == '\0';
    return ref;
}

} // namespace

struct SceneView::State {
    scene3d::Scene scene;
    scene3d::BuildOptions options;
    Prints prints;
    std::vector<std::uint32_t> animated; // the objects whose drawing changes with time
    double duration = 0;
    std::string highlightName;
    std::vector<std::uint8_t> highlight; // per mesh
    // What the GL side still has to take: everything, some meshes, the textures.
    std::unique_ptr<scene3d::GlRenderer> renderer;
    bool rendererFailed = false;
    std::string rendererError;
    bool fullDetail = false;
    bool uploadAll = true;
    std::set<int> meshUpdates;
    bool texturesDirty = false;

    void rebuildObjects(const std::vector<std::uint32_t> &objs) {
        if (objs.empty())
            return;
        for (int m : scene3d::rebuild_objects(scene, tavo_tables, objs, options))
            meshUpdates.insert(m);
    }
    void markHighlight();
};

SceneView::SceneView() : _state(std::make_unique<State>()) {}

SceneView::~SceneView() = default;

void SceneView::reload() {
    State &s = *_state;
    s.scene = scene3d::build_scene(tavo_tables, s.options);
    s.prints = Prints::of(tavo_tables);
    s.animated = scene3d::animated_objects(tavo_tables);
    s.duration = animationLength(tavo_tables);
    s.uploadAll = true;
    s.meshUpdates.clear();
    s.texturesDirty = false;
    s.markHighlight();
}

void SceneView::reloadNewScene() {
    _state->options.time = 0;
    reload();
}

void SceneView::update() {
    State &s = *_state;
    Prints now = Prints::of(tavo_tables);
    const Prints &was = s.prints;
    if (now.geometry != was.geometry || now.shape.size() != was.shape.size() ||
        now.part.size() != was.part.size() || now.anim.size() != was.anim.size()) {
        reload();
        return;
    }
    // The objects whose transform or meshes depend on a changed record.
    std::set<std::uint32_t> objs;
    std::vector<std::uint32_t> shapes = changed(was.shape, now.shape);
    std::vector<std::uint32_t> parts = changed(was.part, now.part);
    std::vector<std::uint32_t> anims = changed(was.anim, now.anim);
    for (std::uint32_t o : changed(was.obj, now.obj))
        objs.insert(o);
    for (std::uint32_t i = 0; i < tavo_tables.obj.size(); ++i) {
        const Obj_area0 &h = tavo_tables.obj[i].h;
        bool uses = std::binary_search(shapes.begin(), shapes.end(), h.obj_shape_link) ||
                    std::binary_search(anims.begin(), anims.end(), h.obj_anim_link);
        if (!uses && !parts.empty() && h.obj_shape_link < tavo_tables.shape.size())
            for (std::uint32_t p : tavo_tables.shape[h.obj_shape_link].shape_part_link)
                uses = uses || std::binary_search(parts.begin(), parts.end(), p);
        if (uses)
            objs.insert(i);
    }
    bool materials = now.mat != was.mat || now.tex != was.tex || now.teximg != was.teximg;
    // Rebuilding objects builds the view again as well (cameras, lights, fog), and objects that are
    // new in the tree come with it.
    bool view = now.view != was.view;
    s.prints = std::move(now);
    s.animated = scene3d::animated_objects(tavo_tables);
    s.duration = animationLength(tavo_tables);
    if (!objs.empty() || view)
        for (int m : scene3d::rebuild_objects(s.scene, tavo_tables, {objs.begin(), objs.end()}, s.options))
            s.meshUpdates.insert(m);
    if (materials) {
        scene3d::rebuild_materials(s.scene, tavo_tables);
        s.texturesDirty = true;
    }
    s.markHighlight();
}

void SceneView::setTime(double seconds) {
    State &s = *_state;
    if (seconds == s.options.time)
        return;
    s.options.time = seconds;
    s.rebuildObjects(s.animated);
    s.markHighlight();
}

double SceneView::duration() const {
    return _state->duration;
}

void SceneView::setHighlight(const std::string &nodeName) {
    _state->highlightName = nodeName;
    _state->markHighlight();
}

std::size_t SceneView::highlightedMeshes() const {
    return static_cast<std::size_t>(std::count(_state->highlight.begin(), _state->highlight.end(), 1));
}

// Which meshes the highlighted node stands for: an object and its subtree (its LOD node stands for
// it too), a shape, a part, every part drawn with a material, or with a material that uses a texture.
void SceneView::State::markHighlight() {
    highlight.assign(scene.meshes.size(), 0);
    NodeRef node = parseNode(highlightName);
    if (!node.valid)
        return;
    if (node.kind == "obj" || node.kind == "lod") {
        // An object is in the subtree when it or an object above it is the node's; the tree has no
        // cycles (the model draws a twice-reached object only where it was reached first).
        for (const scene3d::Object &o : scene.objects) {
            bool inTree = false;
            for (int up = int(&o - scene.objects.data()); up >= 0 && !inTree;
                 up = scene.objects[std::size_t(up)].parent)
                inTree = scene.objects[std::size_t(up)].obj == node.index;
            for (int m = o.first_mesh; inTree && m < o.first_mesh + o.mesh_count; ++m)
                highlight[std::size_t(m)] = 1;
        }
        return;
    }
    std::set<std::uint32_t> mats;
    if (node.kind == "mat")
        mats.insert(node.index);
    if (node.kind == "tex")
        for (std::uint32_t m = 0; m < tavo_tables.mat.size(); ++m) {
            const std::vector<u32> &t = tavo_tables.mat[m].tex_index;
            if (std::find(t.begin(), t.end(), node.index) != t.end())
                mats.insert(m);
        }
    for (std::size_t m = 0; m < scene.meshes.size(); ++m) {
        const scene3d::RecordRefs &r = scene.meshes[m].refs;
        highlight[m] = (node.kind == "shape" && r.shape == node.index) ||
                       (node.kind == "part" && r.part == node.index) || mats.count(r.material) > 0;
    }
}

void SceneView::bounds(Vec3 &center, double &radius) const {
    const scene3d::Scene &s = _state->scene;
    if (s.empty()) {
        center = {0, 0, 0};
        radius = 1;
        return;
    }
    double r2 = 0;
    for (int i = 0; i < 3; ++i) {
        center[std::size_t(i)] = (double(s.bounds_min[i]) + s.bounds_max[i]) / 2;
        double half = (double(s.bounds_max[i]) - s.bounds_min[i]) / 2;
        r2 += half * half;
    }
    radius = std::max(std::sqrt(r2), 1e-3);
}

std::optional<scene3d::Camera> SceneView::firstCamera() const {
    const scene3d::Scene &s = _state->scene;
    if (s.cameras.empty())
        return std::nullopt;
    return s.cameras.front();
}

scene3d::Camera SceneView::cameraOf(const OrbitCamera &orbit) const {
    Vec3 center;
    double radius;
    bounds(center, radius);
    auto f = [](const Vec3 &v) { return scene3d::Vec3{float(v[0]), float(v[1]), float(v[2])}; };
    scene3d::Camera c;
    c.eye = f(orbit.eye());
    c.at = f(orbit.target);
    c.up = f(orbit.up());
    c.fovy = static_cast<float>(orbit.fov);
    c.near_clip = static_cast<float>(orbit.nearClip(center, radius));
    c.far_clip = static_cast<float>(orbit.farClip(center, radius));
    return c;
}

bool SceneView::draw(const scene3d::Camera &camera, int width, int height, std::string &error) {
    State &s = *_state;
    if (!s.renderer && !s.rendererFailed) {
        s.renderer = std::make_unique<scene3d::GlRenderer>();
        if (!s.renderer->init()) {
            s.rendererFailed = true;
            s.rendererError = s.renderer->error();
            s.renderer.reset();
        }
        s.uploadAll = true;
    }
    if (!s.renderer) {
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        error = s.rendererError;
        return false;
    }
    if (s.uploadAll) {
        s.renderer->upload(s.scene);
        s.uploadAll = false;
        s.meshUpdates.clear();
        s.texturesDirty = false;
    }
    if (!s.meshUpdates.empty()) {
        s.renderer->update_meshes(s.scene, {s.meshUpdates.begin(), s.meshUpdates.end()});
        s.meshUpdates.clear();
    }
    if (s.texturesDirty) {
        s.renderer->update_textures(s.scene);
        s.texturesDirty = false;
    }
    scene3d::DrawOptions options;
    options.highlight = s.highlight;
    options.full_detail = s.fullDetail;
    s.renderer->draw(s.scene, scene3d::Viewport{camera, width, height}, options);
    return true;
}

void SceneView::setFullDetail(bool on) {
    _state->fullDetail = on;
}

std::size_t SceneView::trianglesDrawn() const {
    return _state->renderer ? _state->renderer->triangles_drawn() : 0;
}

long SceneView::pick(const scene3d::Camera &camera, int width, int height, int x, int y) const {
    const scene3d::Scene &s = _state->scene;
    scene3d::Vec3 origin, direction;
    scene3d::pixel_ray(scene3d::Viewport{camera, width, height}, float(x) + 0.5f, float(y) + 0.5f, origin,
                       direction);
    std::optional<scene3d::Hit> hit = scene3d::pick(s, origin, direction);
    if (!hit || hit->mesh < 0 || std::size_t(hit->mesh) >= s.meshes.size())
        return -1;
    std::uint32_t object = s.meshes[std::size_t(hit->mesh)].refs.object;
    return object == scene3d::kNone ? -1 : long(object);
}

const scene3d::Scene &SceneView::scene() const {
    return _state->scene;
}

} // namespace view3d
