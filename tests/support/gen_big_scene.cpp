// gen_big_scene OUT [MEGABYTES]: writes a large consistent scene file (64 MB by default) for the
// reader benchmark. The same size always gives the same file.
#include "platform/files/usage.h"
#include "tests/support/big_scene.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3 || cli::asks_for_help(argc, argv))
        return cli::usage("usage: gen_big_scene OUT [MEGABYTES]\n"
                          "  writes a consistent scene of about MEGABYTES MB (default 64) to OUT\n",
                          cli::asks_for_help(argc, argv));
    double megabytes = 64;
    if (argc == 3) {
        char *end = nullptr;
        megabytes = std::strtod(argv[2], &end);
        // Text after the number leaves end short of the terminator, so "12x" is refused. An empty
        // argument parses as 0 and fails the lower bound, and NaN fails because its comparisons
        // are false.
        if (*end != '\0' || !(megabytes > 0 && megabytes <= 1024)) {
            std::fprintf(stderr, "gen_big_scene: size '%s' is not a number of megabytes from 0 to 1024\n",
                         argv[2]);
            return 2;
        }
    }
    try {
        sb::SceneBuilder b;
        // Fractions are allowed: 0.5 becomes 524288 bytes.
        sb::BigSceneCounts n = sb::describeBigScene(b, static_cast<uint64_t>(megabytes * 1024 * 1024));
        // The whole file is built in memory first, so an exception while building leaves OUT
        // untouched.
        sb::Bytes bytes = b.build();
        sb::writeFileAtomically(argv[1], bytes);
        std::printf("%s: %zu bytes, %u objects, %u shapes, %u parts, %u materials, %u textures, %u images, "
                    "%u names\n",
                    argv[1], bytes.size(), n.objects, n.shapes, n.parts, n.materials, n.textures, n.images,
                    n.names);
    } catch (const std::exception &e) {
        // Failures while building or writing return 1, while a bad size returns 2.
        std::fprintf(stderr, "gen_big_scene: %s\n", e.what());
        return 1;
    }
    return 0;
}
