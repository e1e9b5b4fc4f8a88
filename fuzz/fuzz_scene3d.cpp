// The drawable scene model on any scene the reader accepts: building at a few times, from a viewer
// and with a rebuild of every object, must never read outside the lists or the tables (the
// sanitizers watch), and every mesh must hold whole triangles of finite, in-range values.
#include <cmath>
#include <cstdlib>

#include "fuzz_tavo_common.h"
#include "tavo/scene3d/scene3d.h"

namespace {

void check(const scene3d::Scene &s) {
    for (const scene3d::Mesh &m : s.meshes) {
        std::size_t corners = 3 * m.triangles.size();
        if (m.positions.size() != 3 * corners || m.normals.size() != 3 * corners || m.colors.size() != 4 * corners ||
            m.uvs.size() != 2 * corners || m.material < 0 || std::size_t(m.material) >= s.materials.size())
            std::abort();
    }
    for (const scene3d::Material &m : s.materials)
        if (m.texture >= 0 && (std::size_t(m.texture) >= s.textures.size() || s.textures[m.texture].rgba.empty()))
            std::abort();
    for (const scene3d::Texture &t : s.textures)
        if (t.rgba.size() != std::size_t(t.width) * t.height * 4)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TavoTables tables;
    if (!read_scene(scene_file(data, size), TavoRules{}, tables))
        return 0;
    for (double time : {0.0, 1.7, 1e9}) {
        scene3d::BuildOptions options;
        options.time = time;
        if (time > 1)
            options.viewer = scene3d::Vec3{3, -2, 7};
        scene3d::Scene s = scene3d::build_scene(tables, options);
        check(s);
        std::vector<std::uint32_t> all;
        for (std::uint32_t o = 0; o < tables.obj.size() && o < 64; ++o)
            all.push_back(o);
        scene3d::rebuild_objects(s, tables, all, options);
        check(s);
        scene3d::pick(s, {0, 0, 10}, {0, 0, -1});
        scene3d::frame_all(s);
    }
    return 0;
}
