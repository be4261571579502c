#pragma once

#include <cstdint>

namespace engine {

/// 32-bit integer arithmetic that wraps modulo 2^32 as the game's seeds, hashes and prices expect,
/// without the undefined behaviour of signed overflow in C++. Shift counts are taken modulo 32, so a
/// mask built for bit 32 is the mask of bit 0 rather than undefined.

inline constexpr int32_t WrappingAdd(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}
inline constexpr int32_t WrappingSubtract(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) - uint32_t(b));
}
inline constexpr int32_t WrappingMultiply(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) * uint32_t(b));
}
inline constexpr int32_t WrappingNegate(int32_t a) {
    return int32_t(0u - uint32_t(a));
}
/// Magnitude of a; the smallest int32 has none and stays itself.
inline constexpr int32_t WrappingAbs(int32_t a) {
    return a < 0 ? WrappingNegate(a) : a;
}

inline constexpr uint32_t ShiftLeft(uint32_t value, int count) {
    return value << (count & 31);
}
inline constexpr uint32_t ShiftRight(uint32_t value, int count) {
    return value >> (count & 31);
}
inline constexpr int32_t ShiftLeft(int32_t value, int count) {
    return int32_t(uint32_t(value) << (count & 31));
}
/// Arithmetic shift: the sign bit is copied in from the left.
inline constexpr int32_t ShiftRight(int32_t value, int count) {
    return value >> (count & 31);
}
/// The mask of one bit, its number taken modulo 32.
inline constexpr uint32_t BitMask(int bit) {
    return 1u << (bit & 31);
}

} // namespace engine
