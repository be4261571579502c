/*
 * Computes the token-keyed sum and appends, replaces or compares it as the last four bytes of a
 * datagram. `SaltedChecksum` does the arithmetic for all three, and they must agree on
 * little-endian order.
 */
#include "net/wire/Checksum.h"

#include "net/wire/MessageType.h"
#include "net/wire/Utf.h"

namespace wire {

namespace {

uint32_t ReadLittleEndian(std::span<const uint8_t> four) {
    return uint32_t(four[0]) | uint32_t(four[1]) << 8 | uint32_t(four[2]) << 16 | uint32_t(four[3]) << 24;
}

} // namespace

uint32_t SaltedChecksum(std::span<const uint8_t> bytes, std::string_view accessToken) {
    const std::u16string key = ToUtf16(accessToken);
    // Also keeps the modulo below from dividing by zero.
    if (key.empty()) return 0;
    uint32_t sum = 0;
    // Bytes 01 02 03 with token "AB" (41 42) give 40 + 40 + 42 = C2 in hex; the third byte wraps
    // round to "A".
    for (size_t at = 0; at < bytes.size(); ++at)
        sum += uint32_t(bytes[at] ^ uint8_t(key[at % key.size()]));
    return sum;
}

// Call it last: bytes added afterwards are not covered, and the checksum would no longer be at the
// end.
void AppendChecksum(std::vector<uint8_t>& datagram, std::string_view accessToken) {
    const uint32_t sum = SaltedChecksum(datagram, accessToken);
    for (int shift = 0; shift < 32; shift += 8)
        datagram.push_back(uint8_t(sum >> shift));
}

void RewriteChecksum(std::vector<uint8_t>& datagram, std::string_view accessToken) {
    if (datagram.size() < ChecksumBytes) return;
    const size_t signedBytes = datagram.size() - ChecksumBytes;
    const uint32_t sum = SaltedChecksum(std::span(datagram).first(signedBytes), accessToken);
    for (size_t at = 0; at < ChecksumBytes; ++at)
        datagram[signedBytes + at] = uint8_t(sum >> (8 * at));
}

bool ChecksumMatches(std::span<const uint8_t> datagram, std::string_view accessToken) {
    if (datagram.size() < ChecksumBytes) return false;
    const size_t signedBytes = datagram.size() - ChecksumBytes;
    return ReadLittleEndian(datagram.subspan(signedBytes)) == SaltedChecksum(datagram.first(signedBytes), accessToken);
}

} // namespace wire
