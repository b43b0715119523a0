// A password kept in a project file, sealed with a key of the user's own: 32 random bytes
// in a file of mode 0600 in the user's settings folder, made on the first seal. The stored
// form is upper-case hexadecimal of the nonce and the sealed bytes.
#pragma once
#include <optional>
#include <string>

namespace bundler {

// The stored form of the password; empty for an empty password. Nullopt when the key
// cannot be made or read.
std::optional<std::string> SealPassword(const std::string& password);
// The password, or nullopt when the value is no sealed password of this user's key
// (another user's, damaged, or a password stored in clear).
std::optional<std::string> OpenPassword(const std::string& stored);
// The key file (code page 1251 path).
std::string PasswordKeyPath();

}
