#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The profile's cloud blob (raw deflate of the UTF-8 JSON) and the salted hash that guards the stored profile and
/// the quick currency backup.
class Compression {
public:
    /// Raw deflate of the text's UTF-8 bytes, without a byte-order mark.
    static std::vector<uint8_t> Compress(std::string_view text);
    static std::vector<uint8_t> Compress(std::span<const uint8_t> data);
    /// Inflates a blob into UTF-8 text, skipping a leading byte-order mark. Throws `engine::CodecError` for data
    /// that is not raw deflate.
    static std::string DeCompressString(std::span<const uint8_t> data);
    /// 32 lowercase hex digits of the MD5 of the text followed by the settings' `ProfileHashSalt`. Stored hashes
    /// depend on that salt: a hash made with another one fails the integrity test.
    static std::string Md5Sum(std::string_view text);
    /// 32 lowercase hex digits of the MD5 of the bytes, unsalted.
    static std::string Md5Sum(std::span<const uint8_t> bytes);
    /// The salt that `Md5Sum` of a text appends.
    static std::string Salt();

    static constexpr size_t SaltLength = 15;
    /// Runs slower than this are logged, in seconds.
    static constexpr double SlowSeconds = 0.1;
};
