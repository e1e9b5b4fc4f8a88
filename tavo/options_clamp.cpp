// Range clamps used by the node dialogs.
#include "tavo/options.h"

namespace {

// The lower limit is applied last, so it wins when the two limits cross.
template <typename T> T upper_then_lower(T t, T max, T min) {
    if (t > max)
        t = max;
    if (t < min)
        t = min;
    return t;
}

} // namespace

uint32_t maxminu32(uint32_t t, uint32_t max, uint32_t min) {
    return upper_then_lower(t, max, min);
}

float maxminf(float t, float max, float min) {
    return upper_then_lower(t, max, min);
}
