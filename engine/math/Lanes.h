#pragma once
// Four floats or ints worked on at once, through the compiler's vector types: the loops that
// test many boxes or spheres run four at a time. Each operation is the one-at-a-time one in
// every lane, so the results are the same to the bit.
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

using Lanes = float __attribute__((vector_size(16)));
using LaneInts = std::int32_t __attribute__((vector_size(16)));
inline constexpr int kLanes = 4;

inline Lanes allLanes(float v) { return Lanes{v, v, v, v}; }

inline Lanes loadLanes(const float* at) {
    Lanes v;
    __builtin_memcpy(&v, at, sizeof v);
    return v;
}
inline LaneInts loadLanes(const std::int32_t* at) {
    LaneInts v;
    __builtin_memcpy(&v, at, sizeof v);
    return v;
}

// A bit for each lane that is set (-1), lane 0 lowest.
inline unsigned laneBits(LaneInts set) {
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(set)));
#else
    return static_cast<unsigned>((set[0] & 1) | (set[1] & 2) | (set[2] & 4) | (set[3] & 8));
#endif
}

} // namespace engine
