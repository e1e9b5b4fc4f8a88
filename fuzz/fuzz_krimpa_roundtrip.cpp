// Compressor: every input compresses, serializes and decodes back to itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "krimpa/container.h"
#include "krimpa/decoder.h"
#include "krimpa/encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    krimpa::Encoding enc = krimpa::compress_buffer(data, size);
    std::vector<std::uint8_t> container = krimpa::serialize(enc);
    if (container.size() != enc.container_size())
        std::abort();
    std::vector<std::uint8_t> back;
    std::string problem;
    if (!krimpa::decode_container(container.data(), container.size(), back, problem)) {
        std::fprintf(stderr, "own container rejected: %s\n", problem.c_str());
        std::abort();
    }
    if (back.size() != size || (size && std::memcmp(back.data(), data, size) != 0)) {
        std::fprintf(stderr, "round trip changed the data\n");
        std::abort();
    }
    return 0;
}
