#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace wire {

/// The checksum that signs a request with the player's access token: the sum of each byte XOR the low byte of the
/// token's UTF-16 unit at the same position (the token repeats), as an unsigned 32-bit number that wraps. Weak by
/// design, and peers speak it: it shows that the sender knows the token, nothing more. 0 for an empty token.
uint32_t SaltedChecksum(std::span<const uint8_t> bytes, std::string_view accessToken);

/// Appends the checksum of everything written so far, least significant byte first.
void AppendChecksum(std::vector<uint8_t>& datagram, std::string_view accessToken);
/// Writes the checksum of all bytes but the last four over the last four. Nothing for a datagram shorter than that.
void RewriteChecksum(std::vector<uint8_t>& datagram, std::string_view accessToken);
/// Whether the last four bytes are the checksum of the others with this token.
bool ChecksumMatches(std::span<const uint8_t> datagram, std::string_view accessToken);

} // namespace wire
