// tavoexport FILE.tavo -o OUT.gltf|OUT.glb|OUT.obj: a scene file written as a model other tools read,
// through the Open Asset Import Library.
#include <cstdio>
#include <string>

#include "platform/files/usage.h"
#include "tavo/tavo.h"
#include "tools/model/model_export.h"

namespace {

const char kUsage[] =
    "usage: tavoexport FILE.tavo -o OUT.gltf|OUT.glb|OUT.obj\n"
    "  Writes the scene of FILE.tavo as a glTF 2 or OBJ model (format from the extension):\n"
    "  objects with their transforms, meshes, materials, textures as PNG pictures,\n"
    "  cameras, lights and key-frame animations.\n";

} // namespace

// Parses the arguments, reads the whole scene into tables, then hands them to the exporter. A
// failed read or export prints one line on stderr, led by the input's name, and returns 1.
int main(int argc, char **argv) {
    if (cli::asks_for_version(argc, argv))
        return cli::version("tavoexport");
    if (cli::asks_for_help(argc, argv))
        return cli::usage(kUsage, true);
    std::string in, out;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A value must follow -o, and once out is set a second -o falls through to the usage text,
        // as does a second input name.
        if (arg == "-o" && i + 1 < argc && out.empty())
            out = argv[++i];
        else if (in.empty() && (arg.empty() || arg[0] != '-'))
            in = arg;
        else
            return cli::usage(kUsage, false);
    }
    // Checked before the scene is read, so an output name without a known format costs no work.
    if (in.empty() || out.empty() || model::export_format(out).empty())
        return cli::usage(kUsage, false);

    TavoTables tables;
    TavoReadOptions opt;
    // The code below needs a failed read to return here, with its text in error, to print its own
    // message.
    opt.out = nullptr;
    opt.err = nullptr;
    opt.exit_on_fatal = false;
    TavoError error;
    opt.error = &error;
    if (tavoread_tables(tables, in.c_str(), opt) != 0) {
        std::string why = error.message.empty() ? "cannot be read" : error.message;
        // The format below adds its own newline: "bad size\n\n" is cut to "bad size".
        while (!why.empty() && why.back() == '\n')
            why.pop_back();
        std::fprintf(stderr, "tavoexport: %s: %s\n", in.c_str(), why.c_str());
        return 1;
    }
    try {
        model::export_scene(tables, out);
    } catch (const model::ExportError &e) {
        std::fprintf(stderr, "tavoexport: %s: %s\n", in.c_str(), e.what());
        return 1;
    }
    return 0;
}
