/*
 * Turns a password into one self-describing text and later tells whether a typed password fits it.
 * `Hash` joins scheme, rounds, salt and hash with '$'; `Matches` takes them apart through `Parts`
 * and runs the slow hash only once form, scheme and rounds agree.
 */
#include "meta/MockPasswords.h"

#include "engine/base/Codec.h"
#include "engine/base/Text.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace mockpasswords {
namespace {

constexpr const char* Scheme = "pbkdf2-sha256";

std::vector<std::string_view> Parts(std::string_view text) {
    std::vector<std::string_view> parts;
    // The last part has no '$' after it and is added below the loop: "a$b" gives two parts, an
    // empty text one empty part.
    for (size_t cut; (cut = text.find('$')) != std::string_view::npos; text.remove_prefix(cut + 1))
        parts.push_back(text.substr(0, cut));
    parts.push_back(text);
    return parts;
}

} // namespace

std::string Hash(const std::string& password) {
    // A random identifier from the system's secure source, without its hyphens, is the salt.
    std::string salt = engine::NewGuid();
    std::erase(salt, '-');
    return std::string(Scheme) + "$" + std::to_string(Rounds) + "$" + salt + "$" + engine::PasswordHash(password, salt);
}

bool Matches(const std::string& stored, const std::string& typed) {
    const std::vector<std::string_view> parts = Parts(stored);
    if (parts.size() != 4 || parts[0] != Scheme || parts[2].empty()) return false;
    int rounds = 0;
    const auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), rounds);
    // A part such as "20000x" converts but stops before its end, and is refused.
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || rounds != Rounds) return false;
    return engine::PasswordMatches(typed, parts[2], parts[3]);
}

} // namespace mockpasswords
