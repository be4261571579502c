/*
 * Mixes text bytes into a fixed number, without state or seed.
 */
#include "engine/base/Hash.h"

namespace engine {

int32_t StringHash(std::string_view text) {
    constexpr uint32_t offsetBasis = 2166136261u;
    constexpr uint32_t prime = 16777619u;
    uint32_t hash = offsetBasis;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would otherwise sign-extend and change the
        // hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= prime;
    }
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    hash ^= hash >> 16;
    return static_cast<int32_t>(hash);
}

} // namespace engine
