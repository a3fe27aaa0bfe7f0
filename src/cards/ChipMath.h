#pragma once
// Chip arithmetic that saturates at the signed 64-bit limits instead of wrapping, for the rules
// and for the chip book alike.

#include <cstdint>

namespace chip_math {

inline int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

inline int64_t SaturatingSub(int64_t a, int64_t b) {
    int64_t out = 0;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b < 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace chip_math
