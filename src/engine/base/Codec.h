#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<uint8_t>;

/// Raised for input that a decoder cannot read (bad base64, a broken deflate stream); what() says why.
class CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Bytes of a text, and a text of bytes, without any conversion.
std::span<const uint8_t> AsBytes(std::string_view text);
std::string ToString(std::span<const uint8_t> bytes);

/// Standard base64 (RFC 4648 alphabet, '=' padding).
std::string Base64Encode(std::span<const uint8_t> bytes);
/// Throws CodecError for characters outside the alphabet, missing or misplaced padding and a length that
/// is not a multiple of 4.
Bytes Base64Decode(std::string_view text);

/// RFC 3986 percent-encoding of the UTF-8 bytes: letters, digits and "-_.~" stay, every other byte becomes
/// "%" and two upper-case hex digits (a space is "%20").
std::string PercentEncode(std::string_view text);
/// The reverse; "+" stays "+". Throws CodecError for a "%" without two hex digits.
std::string PercentDecode(std::string_view text);

/// Raw deflate (RFC 1951: no zlib or gzip header or trailer) at the given zlib level (0-9, -1 default).
Bytes Deflate(std::span<const uint8_t> data, int level = -1);
/// Inflates any raw deflate stream. Throws CodecError for a broken or truncated stream.
Bytes Inflate(std::span<const uint8_t> data);

/// MD5 digest as 32 lower-case hex digits.
std::string Md5Hex(std::span<const uint8_t> data);
/// HMAC-SHA1 of data keyed with key: 20 bytes.
std::array<uint8_t, 20> HmacSha1(std::span<const uint8_t> key, std::span<const uint8_t> data);

/// One-way hash of a password for storing: PBKDF2 with HMAC-SHA256, the salt's UTF-8 bytes, 20000
/// iterations, 32 bytes, as 64 lower-case hex digits. Stored hashes depend on every one of these choices.
std::string PasswordHash(std::string_view password, std::string_view salt);
/// Compares in constant time, so the check does not leak how much of a guess was right.
bool PasswordMatches(std::string_view password, std::string_view salt, std::string_view storedHash);

} // namespace engine
