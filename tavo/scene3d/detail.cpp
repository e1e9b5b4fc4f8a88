// Levels of detail by vertex clustering, and the choice of level for a view.
#include "tavo/scene3d/detail.h"
#include "tavo/scene3d/internal.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace scene3d {

// Vertex shading is most of the cost of a big mesh on a software rasteriser: corners that share
// their values are shaded once.
bool index_mesh(const Mesh &m, IndexedMesh &out) {
    const std::size_t corners = m.positions.size() / 3;
    if (m.shared_corner.size() != corners)
        return false;
    out = IndexedMesh{};
    std::vector<std::uint32_t> slot(corners);
    out.indices.resize(corners);
    for (std::size_t c = 0; c < corners; ++c) {
        std::uint32_t first = m.shared_corner[c];
        if (first >= c) { // its own values (a malformed entry counts as its own too)
            auto v = static_cast<std::uint32_t>(out.positions.size() / 3);
            slot[c] = v;
            out.positions.insert(out.positions.end(), &m.positions[3 * c], &m.positions[3 * c] + 3);
            out.normals.insert(out.normals.end(), &m.normals[3 * c], &m.normals[3 * c] + 3);
            out.colors.insert(out.colors.end(), &m.colors[4 * c], &m.colors[4 * c] + 4);
            out.uvs.insert(out.uvs.end(), &m.uvs[2 * c], &m.uvs[2 * c] + 2);
            out.indices[c] = v;
        } else {
            out.indices[c] = slot[first];
        }
    }
    return true;
}

namespace {

constexpr int kMaxLevels = 4;
// A level must have at most this share of the triangles of the one before to be worth keeping.
constexpr double kMinReduction = 0.6;

Vec3 at(const std::vector<float> &v, std::size_t i) {
    return {v[3 * i], v[3 * i + 1], v[3 * i + 2]};
}

// The corners that must not move: those on an open edge of the surface (an edge of one triangle)
// and those that share their position with another corner of different values.
std::vector<bool> pinned_corners(const IndexedMesh &m) {
    const std::size_t n = m.positions.size() / 3;
    std::unordered_map<std::uint64_t, std::uint32_t> where; // position bits -> first corner there
    where.reserve(n);
    std::vector<std::uint32_t> place(n);
    std::vector<bool> pinned(n, false);
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        return std::uint64_t(u);
    };
    for (std::size_t v = 0; v < n; ++v) {
        // Three coordinates folded into one key; equal keys are checked for equal positions below.
        std::uint64_t key = bits(m.positions[3 * v]) * 0x9E3779B97F4A7C15ull ^
                            bits(m.positions[3 * v + 1]) * 0xC2B2AE3D27D4EB4Full ^ bits(m.positions[3 * v + 2]);
        auto [it, fresh] = where.emplace(key, std::uint32_t(v));
        if (!fresh && at(m.positions, it->second) != at(m.positions, v))
            pinned[v] = true; // a key collision: keep the corner rather than guess
        place[v] = fresh ? std::uint32_t(v) : it->second;
        if (!fresh)
            pinned[v] = pinned[place[v]] = true;
    }
    std::unordered_map<std::uint64_t, std::uint32_t> edges; // edge of positions -> triangles on it
    edges.reserve(m.indices.size());
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            std::uint64_t a = place[m.indices[t + k]], b = place[m.indices[t + (k + 1) % 3]];
            ++edges[std::min(a, b) << 32 | std::max(a, b)];
        }
    for (const auto &[edge, count] : edges)
        if (count == 1) {
            pinned[edge >> 32] = pinned[edge & 0xffffffff] = true;
        }
    for (std::size_t v = 0; v < n; ++v)
        if (pinned[place[v]])
            pinned[v] = true;
    return pinned;
}

// The mean edge length of the mesh, from a sample of its triangles.
float mean_edge(const IndexedMesh &m) {
    const std::size_t triangles = m.triangle_count(), step = std::max<std::size_t>(1, triangles / 1024);
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t t = 0; t < triangles; t += step)
        for (int k = 0; k < 3; ++k) {
            sum += detail::length(detail::sub(at(m.positions, m.indices[3 * t + k]),
                                              at(m.positions, m.indices[3 * t + (k + 1) % 3])));
            ++count;
        }
    return count ? float(sum / double(count)) : 0.0f;
}

struct Cluster {
    double pos[3] = {0, 0, 0}, nrm[3] = {0, 0, 0}, col[4] = {0, 0, 0, 0}, uv[2] = {0, 0};
    std::uint32_t count = 0;
};

// The mesh clustered on a grid of cells `cell` wide.
IndexedMesh cluster(const IndexedMesh &m, const std::vector<bool> &pinned, float cell) {
    const std::size_t n = m.positions.size() / 3;
    std::unordered_map<std::uint64_t, std::uint32_t> cells;
    cells.reserve(n / 2);
    std::vector<Cluster> clusters;
    std::vector<std::uint32_t> of(n);
    for (std::size_t v = 0; v < n; ++v) {
        std::uint32_t c;
        if (pinned[v]) {
            c = std::uint32_t(clusters.size());
            clusters.emplace_back();
        } else {
            std::uint64_t key = 0;
            for (int a = 0; a < 3; ++a) // 21 bits a coordinate, centred on the world's origin
                key = key << 21 | (std::uint64_t(std::int64_t(std::floor(m.positions[3 * v + a] / cell)) +
                                                  (1 << 20)) & 0x1fffff);
            auto [it, fresh] = cells.emplace(key, std::uint32_t(clusters.size()));
            if (fresh)
                clusters.emplace_back();
            c = it->second;
        }
        of[v] = c;
        Cluster &k = clusters[c];
        for (int a = 0; a < 3; ++a) {
            k.pos[a] += m.positions[3 * v + a];
            k.nrm[a] += m.normals[3 * v + a];
        }
        for (int a = 0; a < 4; ++a)
            k.col[a] += m.colors[4 * v + a];
        for (int a = 0; a < 2; ++a)
            k.uv[a] += m.uvs[2 * v + a];
        ++k.count;
    }
    IndexedMesh out;
    const std::size_t nc = clusters.size();
    out.positions.resize(3 * nc);
    out.normals.resize(3 * nc);
    out.colors.resize(4 * nc);
    out.uvs.resize(2 * nc);
    std::vector<float> spread(nc); // how well the averaged normal stands for its corners' (1: all alike)
    for (std::size_t c = 0; c < nc; ++c) {
        const Cluster &k = clusters[c];
        double inv = 1.0 / k.count;
        Vec3 sum{float(k.nrm[0]), float(k.nrm[1]), float(k.nrm[2])};
        spread[c] = float(detail::length(sum) * inv);
        Vec3 nrm = detail::normalized(sum, {float(k.nrm[0] * inv), float(k.nrm[1] * inv), float(k.nrm[2] * inv)});
        for (int a = 0; a < 3; ++a) {
            out.positions[3 * c + a] = float(k.pos[a] * inv);
            out.normals[3 * c + a] = nrm[a];
        }
        for (int a = 0; a < 4; ++a)
            out.colors[4 * c + a] = std::uint8_t(std::lround(k.col[a] * inv));
        for (int a = 0; a < 2; ++a)
            out.uvs[2 * c + a] = float(k.uv[a] * inv);
    }
    // How far the full surface lies from this one: each corner's distance from the plane of its
    // cluster's corner, or the whole distance where the cluster is not flat enough for a plane.
    float error = 0;
    for (std::size_t v = 0; v < n; ++v) {
        std::uint32_t c = of[v];
        Vec3 d = detail::sub(at(m.positions, v), at(out.positions, c));
        float e = spread[c] > 0.9f ? std::abs(detail::dot(d, at(out.normals, c))) : detail::length(d);
        error = std::max(error, e);
    }
    out.error = std::max(error, m.error);
    out.indices.reserve(m.indices.size() / 2);
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        std::uint32_t a = of[m.indices[t]], b = of[m.indices[t + 1]], c = of[m.indices[t + 2]];
        if (a != b && b != c && a != c)
            out.indices.insert(out.indices.end(), {a, b, c});
    }
    return out;
}

} // namespace

std::vector<IndexedMesh> coarser_levels(const IndexedMesh &full) {
    std::vector<IndexedMesh> levels;
    if (full.triangle_count() < kDetailMinTriangles)
        return levels;
    float edge = mean_edge(full);
    if (!(edge > 0) || !std::isfinite(edge))
        return levels;
    const std::vector<bool> pinned = pinned_corners(full);
    // Power-of-two cells from the first that holds a few corners.
    float cell = std::exp2(std::ceil(std::log2(edge * 1.5f)));
    const IndexedMesh *previous = &full;
    for (int level = 0; level < kMaxLevels; ++level, cell *= 2) {
        IndexedMesh next = cluster(full, pinned, cell);
        if (next.triangle_count() > kMinReduction * double(previous->triangle_count()))
            break;
        levels.push_back(std::move(next));
        previous = &levels.back();
    }
    return levels;
}

int choose_level(const std::vector<float> &errors, const Camera &camera, int height, const Vec3 &lo,
                 const Vec3 &hi) {
    // The world size of one pixel at the box's nearest point.
    float pixel;
    if (camera.orthographic) {
        pixel = 2 * camera.ortho_half_height / float(std::max(height, 1));
    } else {
        Vec3 nearest;
        for (int a = 0; a < 3; ++a)
            nearest[a] = std::clamp(camera.eye[a], lo[a], hi[a]);
        float distance = detail::length(detail::sub(nearest, camera.eye));
        pixel = 2 * distance * std::tan(float(camera.fovy * 3.14159265358979 / 360)) / float(std::max(height, 1));
    }
    for (int level = int(errors.size()) - 1; level > 0; --level)
        if (errors[level] <= 0.5f * pixel)
            return level;
    return 0;
}

} // namespace scene3d
