// unkrimpa FILE.szp: decompresses a container into FILE.bin beside it, never overwriting a file.
#include "krimpa/cli.h"
#include "krimpa/container.h"
#include "krimpa/decoder.h"
#include "krimpa/file_io.h"
#include "platform/files/output_file.h"
#include "platform/files/usage.h"

#include <cstdio>

namespace {

// The header says whether the rest is worth reading: /dev/zero, or a large file of anything else,
// is refused at its first 16 bytes instead of being read whole. A file that cannot be read is left
// to the whole read, which names the failure.
bool header_refused(int argc, char **argv) {
    using namespace krimpa;
    if (argc < 2)
        return false;
    std::uint8_t head[kHeaderSize];
    std::size_t got = 0;
    std::uint64_t file_size = 0;
    std::string problem;
    if (read_head(argv[1], head, sizeof head, got, file_size) != ReadStatus::ok ||
        check_header(head, got, file_size, problem))
        return false;
    std::fprintf(stderr, "FILE DAMAGED![%s] %s\n", argv[1], problem.c_str());
    return true;
}

int run(int argc, char **argv) {
    using namespace krimpa;
    std::string input_name;
    FileBytes input;
    if (header_refused(argc, argv) || !load_input(argc, argv, "unkrimpa [file]\n", UINT64_MAX, input_name, input))
        return 1;

    const std::string output_name = decompressed_name(input_name);
    files::OutputFile output(output_name, files::Existing::keep);
    if (!output.open()) {
        report(output.status() == files::OutputStatus::exists ? "EXISTS" : "CREATE ERROR", output_name);
        return 1;
    }
    std::vector<std::uint8_t> data;
    std::string problem;
    if (!decode_container(input.data(), input.size, data, problem)) {
        std::fprintf(stderr, "FILE DAMAGED![%s] %s\n", input_name.c_str(), problem.c_str());
        return 1;
    }

    switch (output.write(data.data(), data.size()) ? output.commit() : output.status()) {
    case files::OutputStatus::ok:
        break;
    case files::OutputStatus::exists:
        report("EXISTS", output_name);
        return 1;
    case files::OutputStatus::open_error:
    case files::OutputStatus::write_error:
        report("WRITE ERROR", output_name);
        return 1;
    }
    std::fprintf(stderr, "IN=%llu OUT=%llu\n", static_cast<unsigned long long>(input.size),
                 static_cast<unsigned long long>(data.size()));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (cli::asks_for_version(argc, argv))
        return cli::version("unkrimpa");
    if (cli::asks_for_help(argc, argv))
        return cli::usage("usage: unkrimpa FILE\n"
                          "  Decompresses the container FILE into a file beside it with the extension\n"
                          "  \".bin\"; an existing file of that name is never overwritten.\n",
                          true);
    return krimpa::run_main(argc, argv, run);
}
