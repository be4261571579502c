#include "meta/MockPasswords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <vector>

namespace mockpasswords {
namespace {

constexpr const char* Scheme = "pbkdf2-sha256";
constexpr size_t SaltBytes = 16, HashBytes = 32;

std::string Hex(const std::vector<unsigned char>& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text += Digits[byte >> 4];
        text += Digits[byte & 15];
    }
    return text;
}

bool FromHex(std::string_view text, std::vector<unsigned char>& bytes) {
    if (text.empty() || text.size() % 2) return false;
    bytes.clear();
    for (size_t at = 0; at < text.size(); at += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 2, value, 16);
        if (error != std::errc() || end != text.data() + at + 2) return false;
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

std::vector<unsigned char> Derive(const std::string& password, const std::vector<unsigned char>& salt, int rounds,
                                  size_t length) {
    std::vector<unsigned char> derived(length);
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                      rounds, EVP_sha256(), static_cast<int>(length), derived.data());
    return derived;
}

} // namespace

std::string Hash(const std::string& password) {
    std::vector<unsigned char> salt(SaltBytes);
    RAND_bytes(salt.data(), static_cast<int>(salt.size()));
    return std::string(Scheme) + "$" + std::to_string(Rounds) + "$" + Hex(salt) + "$" +
           Hex(Derive(password, salt, Rounds, HashBytes));
}

bool Matches(const std::string& stored, const std::string& typed) {
    std::vector<std::string_view> parts;
    std::string_view rest = stored;
    for (size_t cut; (cut = rest.find('$')) != std::string_view::npos; rest.remove_prefix(cut + 1))
        parts.push_back(rest.substr(0, cut));
    parts.push_back(rest);
    if (parts.size() != 4 || parts[0] != Scheme) return false;
    int rounds = 0;
    if (std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), rounds).ec != std::errc() || rounds < 1)
        return false;
    std::vector<unsigned char> salt, expected;
    if (!FromHex(parts[2], salt) || !FromHex(parts[3], expected)) return false;
    const std::vector<unsigned char> derived = Derive(typed, salt, rounds, expected.size());
    return CRYPTO_memcmp(derived.data(), expected.data(), expected.size()) == 0;
}

} // namespace mockpasswords
