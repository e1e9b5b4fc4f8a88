// Compressor, -best: every input's smallest encoding decodes back to itself, costs no more bits
// than the quick encoding, and its container is never larger.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "krimpa/container.h"
#include "krimpa/decoder.h"
#include "krimpa/encoder.h"
#include "krimpa/optimal_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Every position is searched; under the sanitizers long runs of candidates would only add time.
    if (size > 32768)
        return 0;
    const krimpa::Encoding plain = krimpa::compress_buffer(data, size);
    const krimpa::Encoding best = krimpa::compress_buffer_best(data, size);
    // Either the cheapest parse or, where flag words tip the balance, the quick one itself.
    if (krimpa::encoding_bits(best) > krimpa::encoding_bits(plain)) {
        std::fprintf(stderr, "the cheapest parse costs more than the quick one\n");
        std::abort();
    }
    const std::vector<std::uint8_t> container = krimpa::serialize(best);
    if (container.size() > plain.container_size()) {
        std::fprintf(stderr, "-best output is larger than the default's\n");
        std::abort();
    }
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
