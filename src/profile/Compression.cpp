/*
 * Turns profile text into a deflated blob and back, and makes MD5 sums of text or bytes. The text
 * overloads convert to bytes and hand over to the byte overloads, where the work is timed. Hashing
 * text needs the game settings in place, because the salt is read from them on every call.
 */
#include "profile/Compression.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Codec.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace {

/// The byte-order mark that some writers put before UTF-8 text.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

std::vector<uint8_t> Compression::Compress(std::string_view text) {
    return Compress(engine::AsBytes(text));
}

std::vector<uint8_t> Compression::Compress(std::span<const uint8_t> data) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<uint8_t> blob = engine::Deflate(data);
    if (const double seconds = SecondsSince(start); seconds > SlowSeconds)
        engine::Log::Info("profile", "Compression time: {}", seconds);
    return blob;
}

std::string Compression::DeCompressString(std::span<const uint8_t> data) {
    std::string text = engine::ToString(engine::Inflate(data));
    // One mark is dropped: the bytes EF BB BF 7B 7D come back as the two characters {}.
    if (text.starts_with(ByteOrderMark)) text.erase(0, ByteOrderMark.size());
    return text;
}

std::string Compression::Md5Sum(std::string_view text) {
    std::string salted(text);
    salted += Salt();
    // The conversion to bytes selects the unsalted overload; passing the string itself would call
    // this method again without end.
    return Md5Sum(engine::AsBytes(salted));
}

std::string Compression::Md5Sum(std::span<const uint8_t> bytes) {
    const auto start = std::chrono::steady_clock::now();
    std::string hex = engine::Md5Hex(bytes);
    if (const double seconds = SecondsSince(start); seconds > SlowSeconds)
        engine::Log::Warning("profile", "MD5 time: {}", seconds);
    return hex;
}

std::string Compression::Salt() {
    const std::string& salt = Game::settings().ProfileHashSalt;
    // Accepts codes 33 to 126, so a space fails, as do bytes above 127 whether char is signed or
    // not.
    const bool ascii = std::all_of(salt.begin(), salt.end(), [](char c) { return c > ' ' && c < 127; });
    if (salt.size() != SaltLength || !ascii)
        throw std::logic_error(
            fmt::format("the settings' ProfileHashSalt must be {} printable ASCII characters", SaltLength));
    return salt;
}
