#pragma once
// Digests and encodings (OpenSSL libcrypto).
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Lowercase hex SHA-256 of the bytes.
std::string sha256_hex(std::string_view data);
// Standard alphabet with padding.
std::string base64_encode(std::string_view data);
// Nothing for malformed input; whitespace is ignored.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace eng
