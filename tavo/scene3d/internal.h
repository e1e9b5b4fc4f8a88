// What the scene model's build steps share: vector helpers, the fault log, and the index of the raw
// geometry lists.
#pragma once

#include "tavo/scene3d/scene3d.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>

namespace scene3d::detail {

inline Vec3 sub(const Vec3 &a, const Vec3 &b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Vec3 add(const Vec3 &a, const Vec3 &b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
inline Vec3 scale(const Vec3 &a, float s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}
inline float dot(const Vec3 &a, const Vec3 &b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline Vec3 cross(const Vec3 &a, const Vec3 &b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline float length(const Vec3 &a) {
    return std::sqrt(dot(a, a));
}
// The unit vector of `a`, or `fallback` when `a` has no usable length.
inline Vec3 normalized(const Vec3 &a, const Vec3 &fallback = {0, 0, 1}) {
    float l = length(a);
    if (!(l > 1e-20f) || !std::isfinite(l))
        return fallback;
    return scale(a, 1 / l);
}
inline Vec3 origin_of(const Mat4 &m) {
    return {m[12], m[13], m[14]};
}

// Faults of one build, each distinct text once.
class FaultLog {
public:
    explicit FaultLog(std::vector<Fault> &out) : out_(out) {
        for (const Fault &f : out)
            seen_.insert(f.text());
    }
    void add(std::string record, std::string what) {
        Fault f{std::move(record), std::move(what)};
        if (seen_.insert(f.text()).second)
            out_.push_back(std::move(f));
    }
    // "<what> <index> beyond <size> <targets>": a link or index past the end of what it points into.
    void beyond(std::string record, const std::string &what, std::uint64_t index, std::uint64_t size,
                const char *targets) {
        add(std::move(record), what + " " + std::to_string(index) + " beyond " + std::to_string(size) +
                                   (*targets ? " " : "") + targets);
    }

private:
    std::vector<Fault> &out_;
    std::unordered_set<std::string> seen_;
};

inline std::string node(const char *kind, std::uint32_t index) {
    return std::string(kind) + "_" + std::to_string(index);
}

// Big-endian words of a raw list; every read is checked against the list's length by the callers
// through `words`.
struct WordView {
    const std::uint8_t *bytes = nullptr;
    std::size_t words = 0;
    std::uint32_t at(std::size_t w) const {
        const std::uint8_t *p = bytes + 4 * w;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    }
    float f(std::size_t w) const {
        std::uint32_t v = at(w);
        float x;
        std::memcpy(&x, &v, 4);
        return x;
    }
};

// The values of one group: `count` values of the list's value width from word `first`.
struct GroupSpan {
    std::size_t first = 0;
    std::uint32_t count = 0;
};

// A reference record: the groups picked at each key frame.
struct Reference {
    std::vector<std::uint32_t> keys, groups;
};

enum RefKind { REF_VTX, REF_TRI_COLOR, REF_VTX_COLOR, REF_TRI_NV, REF_VTX_NV, REF_ST, REF_KINDS };

struct TriGroup {
    bool valid = false;
    std::uint32_t frame_num = 0;
    Reference refs[REF_KINDS];
    std::vector<std::uint32_t> tri_words; // word offset of each triangle in the triangle list
};

// Where every group of the raw geometry lists lies.
struct Geometry {
    WordView vtx, tri, color, vector, st;
    std::vector<GroupSpan> vtx_groups, st_groups, tri_colors, vtx_colors, tri_nvs, vtx_nvs;
    std::vector<TriGroup> tri_groups;
};

Geometry index_geometry(const TavoTables &tables, FaultLog &faults);

// Two groups and a blend weight: the values at a time are (1 - w) * a + w * b.
struct Pick {
    const GroupSpan *a = nullptr, *b = nullptr;
    float w = 0;
    std::uint32_t count = 0; // values both groups hold
    bool present() const { return a != nullptr; }
};

// The groups a reference picks at morph frame `frame`; a group number beyond `groups` is a fault.
Pick pick_groups(const Reference &ref, const std::vector<GroupSpan> &groups, double frame,
                 std::uint32_t frameNum, const char *what, std::uint32_t triGroup, FaultLog &faults);

// The object tree with world matrices at a time.
void build_objects(Scene &scene, const TavoTables &tables, const BuildOptions &options, FaultLog &faults);
// The meshes of one object (appended to scene.meshes).
void build_object_meshes(Scene &scene, Object &object, const TavoTables &tables, const Geometry &geometry,
                         FaultLog &faults);
void build_materials(Scene &scene, const TavoTables &tables);
void build_view(Scene &scene, const TavoTables &tables, FaultLog &faults);
void compute_bounds(Scene &scene);

} // namespace scene3d::detail
