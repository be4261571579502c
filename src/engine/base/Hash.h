#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

/// The engine's fixed 32-bit string hash: 32-bit FNV-1a over the UTF-8 bytes, followed by a final
/// avalanche (xor-shift-multiply) so that the low bits are well mixed for "hash modulo count" picks.
/// Share-link check codes, daily picks, map zones and message identifiers are derived from it on every
/// device and stored by the server: its results must never change between releases.
/// All arithmetic wraps modulo 2^32; the result is those 32 bits read as a signed number.
int32_t StringHash(std::string_view text);

} // namespace engine
