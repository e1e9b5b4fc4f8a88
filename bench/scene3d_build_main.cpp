// scene3d_build_bench FILE: reads a scene file, builds its drawable scene, then rebuilds its first
// object alone (the view's live edit), and prints "read R build B rebuild-one O triangles N" in seconds.
#include "tavo/scene3d/scene3d.h"
#include "tavo/tavo.h"

#include <chrono>
#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scene3d_build_bench FILE\n");
        return 2;
    }
    using clock = std::chrono::steady_clock;
    auto seconds = [](clock::time_point a, clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    };
    clock::time_point start = clock::now();
    TavoTables tables;
    TavoReadOptions read;
    read.out = nullptr;
    read.err = nullptr;
    read.exit_on_fatal = false;
    if (tavoread_tables(tables, argv[1], read) != 0) {
        std::fprintf(stderr, "scene3d_build_bench: %s cannot be read\n", argv[1]);
        return 1;
    }
    clock::time_point read_done = clock::now();
    scene3d::Scene scene = scene3d::build_scene(tables);
    clock::time_point built = clock::now();
    if (!scene.objects.empty())
        scene3d::rebuild_objects(scene, tables, {scene.objects[0].obj});
    clock::time_point rebuilt = clock::now();
    std::printf("read %.4f build %.4f rebuild-one %.4f triangles %zu\n", seconds(start, read_done),
                seconds(read_done, built), seconds(built, rebuilt), scene.triangle_count());
    return 0;
}
