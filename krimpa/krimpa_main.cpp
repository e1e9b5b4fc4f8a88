// krimpa [-best] FILE: compresses FILE into a container written beside it with the extension ".szp".
// -best takes the smallest encoding instead of the quick one; both read back the same way.
#include "krimpa/cli.h"
#include "krimpa/container.h"
#include "krimpa/encoder.h"
#include "krimpa/file_io.h"
#include "krimpa/optimal_parse.h"
#include "platform/files/output_file.h"
#include "platform/files/usage.h"

#include <cstdio>
#include <cstring>

namespace {

int run(int argc, char **argv, bool best) {
    using namespace krimpa;
    std::string input_name;
    FileBytes input;
    if (!load_input(argc, argv, "krimpa [file]\n", kMaxInput, input_name, input))
        return 1;

    const std::string output_name = compressed_name(input_name);
    // "krimpa song.szp" would compress a container over itself, losing the original.
    if (output_name == input_name) {
        std::fprintf(stderr, "OUTPUT IS INPUT ERROR![%s]\n", input_name.c_str());
        return 1;
    }
    files::OutputFile output(output_name);
    if (!output.open()) {
        report("CREATE ERROR", output_name);
        return 1;
    }
    const Encoding enc =
        best ? compress_buffer_best(input.data(), input.size) : compress_buffer(input.data(), input.size);
    std::fprintf(stderr, "IN=%llu OUT=%llu\n", static_cast<unsigned long long>(input.size),
                 static_cast<unsigned long long>(enc.container_size()));
    const std::vector<std::uint8_t> head = serialize_head(enc);
    if (!output.write(head.data(), head.size()) || !output.write(enc.bytes.data(), enc.bytes.size()) ||
        output.commit() != files::OutputStatus::ok) {
        report("WRITE ERROR", output_name);
        return 1;
    }
    return 0;
}

int run_quick(int argc, char **argv) {
    return run(argc, argv, false);
}

int run_best(int argc, char **argv) {
    return run(argc, argv, true);
}

} // namespace

int main(int argc, char **argv) {
    if (cli::asks_for_version(argc, argv))
        return cli::version("krimpa");
    if (cli::asks_for_help(argc, argv))
        return cli::usage("usage: krimpa [-best] FILE\n"
                          "  Compresses FILE into a container beside it: the name up to its first '.'\n"
                          "  with \".szp\" appended (music.bin becomes music.szp). Prints IN=size OUT=size.\n"
                          "  -best  the smallest encoding instead of the quick one; both read back alike\n",
                          true);
    // The option only ever comes first, so "krimpa FILE extra..." keeps ignoring what follows the
    // name, and a file called -best is still reachable as ./-best.
    if (argc > 1 && std::strcmp(argv[1], "-best") == 0)
        return krimpa::run_main(argc - 1, argv + 1, run_best);
    return krimpa::run_main(argc, argv, run_quick);
}
