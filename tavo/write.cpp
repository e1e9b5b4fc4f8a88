// The writer (placeholder until it is written).
#include "tavo/tavo.h"

int tavowrite(const char * /*filename*/, const TavoRules & /*rules*/) {
    std::fputs("writer not available\n", stderr);
    return -1;
}
