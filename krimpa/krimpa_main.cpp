// krimpa FILE: compresses FILE into a container written beside it with the extension ".szp".
#include "krimpa/cli.h"
#include "krimpa/container.h"
#include "krimpa/encoder.h"
#include "krimpa/file_io.h"
#include "platform/files/output_file.h"

#include <cstdio>

namespace {

int run(int argc, char **argv) {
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
    const Encoding enc = compress_buffer(input.data(), input.size);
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

} // namespace

int main(int argc, char **argv) {
    return krimpa::run_main(argc, argv, run);
}
