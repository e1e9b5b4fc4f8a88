// editor_open_bench N...: for each N, writes a generated scene of N linked records (a four-way tree
// of objects under the scene, each object linked to one of a quarter as many shapes), opens it in
// the editor on the current display and prints the seconds from Open to a laid-out, drawn graph.
// editor_open_bench --write N FILE: only writes the scene of N records to FILE (no display needed).
#include "editor/GraphWindow.h"
#include "platform/vk/VkApp.h"
#include "tests/support/scene_builder.h"

#include <unistd.h>

#include <chrono>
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

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::string(argv[1]) == "--write") {
        writeScene(argv[3], static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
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
        std::fprintf(stderr, "%u records: %d nodes, open to drawn graph %.3f s\n", records,
                     window->graph()->numNodes(), seconds);
        delete window;
        unlink(path.c_str());
    }
    rmdir(folder);
    return 0;
}
