#pragma once

#include <string>

/// Passwords of the review build's local accounts, kept only as salted slow hashes (`engine::PasswordHash`: PBKDF2
/// with HMAC-SHA256) with a random salt of its own for every stored password, written as
/// "pbkdf2-sha256$ROUNDS$SALT$HASH" (salt and hash in hexadecimal digits).
namespace mockpasswords {

/// The rounds of `engine::PasswordHash`; a stored hash of other rounds does not match.
inline constexpr int Rounds = 20000;

/// A new hash of the password with a fresh salt.
std::string Hash(const std::string& password);
/// Whether the typed password gives the stored hash with its salt and rounds; false for a text of another form.
bool Matches(const std::string& stored, const std::string& typed);

} // namespace mockpasswords
