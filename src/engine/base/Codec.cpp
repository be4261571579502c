/*
 * Turns bytes into text forms and back (hex, base64, percent escapes), packs and unpacks raw
 * deflate data through zlib, and computes digests, MACs and password hashes through OpenSSL. The
 * functions keep no state between calls. Deflate and Inflate share one window setting, which is
 * what lets one read the other's output. Bad input and a library call that fails both surface as
 * CodecError, while a password that does not match is an ordinary false.
 */
#include "engine/base/Codec.h"

#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

namespace engine {
namespace {

constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int rawDeflateWindowBits = -15; // negative: no zlib header or trailer
constexpr int deflateMemoryLevel = 8;
constexpr int passwordIterations = 20000;
constexpr int passwordHashBytes = 32;

// Gives 0 to 63, or -1 for anything else. '=' also gives -1, which is how Base64Decode catches
// padding in the wrong place.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Hex(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const uint8_t b : bytes)
        out += fmt::format("{:02x}", b);
    return out;
}

} // namespace

// The span points into the caller's text and copies nothing, so it must not outlive that text.
std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string ToString(std::span<const uint8_t> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups of three: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t count = std::min<size_t>(3, bytes.size() - i);
        // Three bytes form a 24-bit group that is cut into four 6-bit values; bytes past the end
        // count as zero. "Ma" gives 0x4D6100, hence 19, 22, 4 and one '=': "TWE=".
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (count > 1) group |= uint32_t(bytes[i + 1]) << 8;
        if (count > 2) group |= bytes[i + 2];
        out += base64Alphabet[(group >> 18) & 63];
        out += base64Alphabet[(group >> 12) & 63];
        out += count > 1 ? base64Alphabet[(group >> 6) & 63] : '=';
        out += count > 2 ? base64Alphabet[group & 63] : '=';
    }
    return out;
}

Bytes Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) throw CodecError(fmt::format("base64 length {} is not a multiple of 4", text.size()));
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool lastGroup = i + 4 == text.size();
        // Only the last group may be padded. In "AB=C" the count is 1, so just the fourth place is
        // skipped and the '=' in the third is refused as a bad character.
        const int padding = lastGroup ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        uint32_t group = 0;
        for (size_t j = 0; j < 4; ++j) {
            const bool isPadding = j >= 4 - size_t(padding);
            const int value = isPadding ? 0 : Base64Value(text[i + j]);
            if (value < 0) throw CodecError(fmt::format("bad base64 character at {}", i + j));
            group = (group << 6) | uint32_t(value);
        }
        out.push_back(uint8_t(group >> 16));
        // Each '=' stands for one byte that was not there: "TQ==" has padding 2 and yields the
        // single byte 0x4D.
        if (padding < 2) out.push_back(uint8_t(group >> 8));
        if (padding < 1) out.push_back(uint8_t(group));
    }
    return out;
}

std::string PercentEncode(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            // The cast keeps bytes from 0x80 up positive where char is signed, so 0xC3 becomes
            // "%C3".
            out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        }
    }
    return out;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // The bounds are tested before the digits are read, so an escape cut off by the end of the
        // text becomes -1 and is refused.
        const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) throw CodecError(fmt::format("bad percent escape at {}", i));
        out += char(high * 16 + low);
        // Skips the two digits; the loop's own step passes the '%'. Decoded characters are not
        // looked at again, so "%2541" becomes "%41".
        i += 2;
    }
    return out;
}

Bytes Deflate(std::span<const uint8_t> data, int level) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, rawDeflateWindowBits, deflateMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw CodecError(fmt::format("deflate cannot start at level {}", level));
    }
    // deflateBound gives the worst-case size for this stream's settings, so a single deflate call
    // with Z_FINISH has room for everything.
    Bytes out(deflateBound(&stream, uLong(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // The stream is released before the status is judged, so the throw below does not leak zlib's
    // state.
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw CodecError("deflate did not finish");
    return out;
}

Bytes Inflate(std::span<const uint8_t> data) {
    z_stream stream{};
    if (inflateInit2(&stream, rawDeflateWindowBits) != Z_OK) throw CodecError("inflate cannot start");
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    Bytes out;
    constexpr size_t chunk = 16384;
    int status = Z_OK;
    while (status == Z_OK) {
        const size_t written = out.size();
        // Output grows by one chunk per turn, because raw deflate data does not state its unpacked
        // size. After the call the vector is cut back to what was really written, so the next turn
        // appends right behind it.
        out.resize(written + chunk);
        stream.next_out = out.data() + written;
        stream.avail_out = uInt(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(written + chunk - stream.avail_out);
        // Z_BUF_ERROR with input left means "more room needed", which the loop gives; with no input left
        // the stream ended early.
        if (status == Z_BUF_ERROR && stream.avail_in > 0) status = Z_OK;
    }
    // Copied while the stream is still alive, since inflateEnd comes before the message is used.
    const std::string reason = stream.msg ? stream.msg : "";
    inflateEnd(&stream);
    // Bytes behind the end of the stream are ignored. Empty input makes no progress at all and is
    // reported as truncated.
    if (status == Z_STREAM_END) return out;
    if (status == Z_BUF_ERROR) throw CodecError("deflate stream is truncated");
    throw CodecError(fmt::format("deflate stream is broken: {}", reason.empty() ? "bad data" : reason));
}

std::string Md5Hex(std::span<const uint8_t> data) {
    std::array<uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned length = 0;
    if (!EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_md5(), nullptr)) {
        throw CodecError("MD5 is not available");
    }
    return Hex(std::span(digest.data(), length));
}

std::array<uint8_t, 20> HmacSha1(std::span<const uint8_t> key, std::span<const uint8_t> data) {
    std::array<uint8_t, 20> mac{};
    unsigned length = 0;
    // The buffer holds exactly one SHA-1 result; the length test confirms that all 20 bytes were
    // filled.
    if (!HMAC(EVP_sha1(), key.data(), int(key.size()), data.data(), data.size(), mac.data(), &length) ||
        length != mac.size()) {
        throw CodecError("HMAC-SHA1 is not available");
    }
    return mac;
}

std::string PasswordHash(std::string_view password, std::string_view salt) {
    std::array<uint8_t, passwordHashBytes> hash{};
    const auto saltBytes = AsBytes(salt);
    if (!PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), saltBytes.data(), int(saltBytes.size()),
                           passwordIterations, EVP_sha256(), int(hash.size()), hash.data())) {
        throw CodecError("PBKDF2 is not available");
    }
    return Hex(hash);
}

bool PasswordMatches(std::string_view password, std::string_view salt, std::string_view storedHash) {
    const std::string hash = PasswordHash(password, salt);
    // The lengths must be compared first, since CRYPTO_memcmp reads hash.size() bytes from both
    // sides. The comparison is of hex text, so a stored hash in upper-case digits does not match.
    return hash.size() == storedHash.size() && CRYPTO_memcmp(hash.data(), storedHash.data(), hash.size()) == 0;
}

} // namespace engine
