// The container decoder on arbitrary bytes: it accepts or names the damage, never reads outside
// the input, and what it accepts has the size the header promises.
#include <cstdlib>
#include <string>
#include <vector>

#include "krimpa/container.h"
#include "krimpa/decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::vector<std::uint8_t> out;
    std::string problem;
    if (krimpa::decode_container(data, size, out, problem)) {
        std::uint32_t promised = std::uint32_t(data[4]) << 24 | std::uint32_t(data[5]) << 16 |
                                 std::uint32_t(data[6]) << 8 | data[7];
        if (out.size() != promised)
            std::abort();
    } else if (problem.empty()) {
        std::abort();
    }
    return 0;
}
