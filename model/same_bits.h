// Floats and the records made of them compare by their bits, as the file holds them: a NaN
// equals only a NaN of the same payload, and 0 and -0 differ. An edit that stores the same
// bits changes nothing, and every other store is a change.
#pragma once

#include <bit>
#include <cstdint>

#include "model/airfield.h"

namespace ostrane {

inline uint32_t FloatBits(float value) {
    return std::bit_cast<uint32_t>(value);
}

inline bool SameBits(float a, float b) {
    return FloatBits(a) == FloatBits(b);
}

inline bool SameBits(const PointRec& a, const PointRec& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.u, b.u) &&
           SameBits(a.v, b.v);
}

inline bool SameBits(const ElementRec& a, const ElementRec& b) {
    return a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3;
}

}  // namespace ostrane
