// The fast matcher must give exactly the encoding of the literal reference search.
#include <cstdio>
#include <cstdlib>

#include "krimpa/encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The reference search is slow; longer inputs add little but time.
    if (size > 16384)
        return 0;
    krimpa::Encoding fast = krimpa::compress_buffer(data, size);
    krimpa::Encoding slow = krimpa::compress_buffer_reference(data, size);
    if (fast.input_size != slow.input_size || fast.flags != slow.flags || fast.links != slow.links ||
        fast.bytes != slow.bytes) {
        std::fprintf(stderr, "fast matcher differs from the reference search\n");
        std::abort();
    }
    return 0;
}
