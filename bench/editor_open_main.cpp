// editor_open_bench N...: for each N, writes a generated scene of N linked records (a four-way tree
// of objects under the scene, each object linked to one of a quarter as many shapes), opens it in
// the editor on the current display and prints the seconds from Open to a laid-out, drawn graph,
// and of New after it.
// editor_open_bench --write N FILE: only writes the scene of N records to FILE (no display needed).
// editor_open_bench --write-shaped N FILE: writes a scene of about N records shaped like a modelled
// one (object trees under the scene, shared shapes and materials, parts, textures, animations, a
// camera, lights and loose objects outside the scene), to compare layouts on.
#include "editor/GraphWindow.h"
#include "platform/vk/VkApp.h"
#include "tests/support/scene_builder.h"

#include <unistd.h>

#include <chrono>
#include <random>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void writeScene(const std::string &path, uint32_t records) {
    uint32_t shapes = records / 4 > 0 ? records / 4 : 1;
    uint32_t objects = records - shapes;
    sb::SceneBuilder b;
    for (uint32_t i = 0; i < objects; ++i) {
        auto obj = b.addObject();
        obj.shapeLink(i % shapes);
        for (uint32_t c = 4 * i + 1; c <= 4 * i + 4 && c < objects; ++c)
            obj.child(c);
    }
    for (uint32_t i = 0; i < shapes; ++i)
        b.addShape();
    b.scene().objLink(0);
    b.writeFile(path);
}

// Shares of the records by kind roughly as in modelled scenes: object trees a few levels deep
// under the scene, shapes mostly of their own object but some shared by neighbours, a few
// materials used all over and the rest by one neighbourhood. The same N always gives the same file.
void writeShapedScene(const std::string &path, uint32_t records) {
    std::mt19937 random(records);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    auto share = [&](double part) { return std::max<uint32_t>(1, static_cast<uint32_t>(records * part)); };
    uint32_t objects = share(0.36), shapes = share(0.22), parts = share(0.16), mats = share(0.14),
             texs = share(0.08), anims = share(0.03);
    uint32_t common = std::max<uint32_t>(1, mats / 12);
    // A material near the i-th of n records: its neighbourhood's, or now and then a common one.
    auto nearMat = [&](uint32_t i, uint32_t n) {
        if (pick(5) == 0)
            return pick(common);
        uint32_t centre = common + static_cast<uint32_t>(uint64_t(i) * (mats - common) / n);
        return std::min(mats - 1, centre + pick(3));
    };
    sb::SceneBuilder b;
    b.addEnv();
    b.addCamera();
    b.addLight(1);
    b.addLight(2);
    b.scene().envLink(0).camLink(0).lightLink(0).lightLink(1);
    uint32_t loose = std::max<uint32_t>(1, objects / 20);
    uint32_t tops = std::max<uint32_t>(1, objects / 6);
    std::vector<std::vector<uint32_t>> children(objects);
    std::vector<uint32_t> depth(objects, 0);
    for (uint32_t i = tops; i + loose < objects; ++i) {
        uint32_t parent = i - 1 - pick(std::min(i, 8u));
        while (depth[parent] >= 4)
            parent = pick(tops);
        depth[i] = depth[parent] + 1;
        children[parent].push_back(i);
    }
    for (uint32_t i = 0; i < objects; ++i) {
        auto obj = b.addObject();
        uint32_t own = static_cast<uint32_t>(uint64_t(i) * shapes / objects);
        obj.shapeLink(pick(4) == 0 ? std::min(shapes - 1, own + 1) : own);
        if (pick(10) < 3)
            obj.matLink(nearMat(i, objects));
        if (i < anims)
            obj.animLink(i);
        for (uint32_t c : children[i])
            obj.child(c);
        if (i < tops)
            b.scene().objLink(i);
    }
    for (uint32_t i = 0; i < shapes; ++i) {
        auto shape = b.addShape();
        for (uint32_t p = i; p < parts; p += shapes)
            shape.partLink(p);
        if (pick(10) < 3)
            shape.matLink(nearMat(i, shapes));
    }
    for (uint32_t i = 0; i < parts; ++i)
        b.addPart().matIndex(nearMat(i % shapes, shapes));
    for (uint32_t i = 0; i < mats; ++i) {
        auto mat = b.addMaterial();
        if (pick(10) < 6)
            mat.tex(static_cast<uint32_t>(uint64_t(i) * texs / mats));
    }
    for (uint32_t i = 0; i < texs; ++i)
        b.addTexture();
    for (uint32_t i = 0; i < anims; ++i)
        b.addAnimGroup(0);
    b.writeFile(path);
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::string(argv[1]) == "--write") {
        writeScene(argv[3], static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--write-shaped") {
        writeShapedScene(argv[3], static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
        return 0;
    }
    VkApp app("tavoeditor", &argc, argv);
    char folder[] = "/tmp/editor-bench.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    for (int a = 1; a < argc; ++a) {
        uint32_t records = static_cast<uint32_t>(std::strtoul(argv[a], nullptr, 10));
        std::string path = std::string(folder) + "/scene" + argv[a] + ".tavo";
        writeScene(path, records);
        auto *window = new GraphWindow("TAVOeditor");
        window->show();
        app.handlePendingEvents();
        auto start = std::chrono::steady_clock::now();
        window->openFile(path.c_str());
        app.handlePendingEvents();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        int nodes = window->graph()->numNodes();
        // New, as the menu does it once its question is answered.
        start = std::chrono::steady_clock::now();
        window->graph()->tearDownGraph();
        app.handlePendingEvents();
        double newSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "%u records: %d nodes, open to drawn graph %.3f s, new after it %.3f s\n", records,
                     nodes, seconds, newSeconds);
        delete window;
        unlink(path.c_str());
    }
    rmdir(folder);
    return 0;
}
