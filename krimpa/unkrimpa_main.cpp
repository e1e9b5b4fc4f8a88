// unkrimpa FILE.szp: decompresses a container into FILE.bin beside it, never overwriting a file.
#include "krimpa/cli.h"
#include "krimpa/decoder.h"
#include "krimpa/file_io.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

int run(int argc, char **argv) {
    using namespace krimpa;
    std::string input_name;
    FileBytes input;
    if (!load_input(argc, argv, "unkrimpa [file]\n", UINT64_MAX, input_name, input))
        return 1;

    const std::string output_name = decompressed_name(input_name);
    struct stat st;
    if (lstat(output_name.c_str(), &st) == 0) {
        report("EXISTS", output_name);
        return 1;
    }
    std::vector<std::uint8_t> data;
    std::string problem;
    if (!decode_container(input.data(), input.size, data, problem)) {
        std::fprintf(stderr, "FILE DAMAGED![%s] %s\n", input_name.c_str(), problem.c_str());
        return 1;
    }

    PendingOutput output(output_name);
    if (!output.create()) {
        report("CREATE ERROR", output_name);
        return 1;
    }
    if (!output.write_all(data.data(), data.size())) {
        report("WRITE ERROR", output_name);
        return 1;
    }
    switch (output.commit(false)) {
    case CommitStatus::ok:
        break;
    case CommitStatus::exists:
        report("EXISTS", output_name);
        return 1;
    case CommitStatus::write_error:
        report("WRITE ERROR", output_name);
        return 1;
    }
    std::fprintf(stderr, "IN=%llu OUT=%llu\n", static_cast<unsigned long long>(input.size),
                 static_cast<unsigned long long>(data.size()));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    return krimpa::run_main(argc, argv, run);
}
