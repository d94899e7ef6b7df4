/*
 * Turns bytes into SHA-256 hex text and into base64 and back. Digest and encoding are left to
 * libcrypto, while decoding works through a table built at compile time and refuses malformed text
 * as a whole, with no partial result.
 */
#include "engine/core/crypto.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace eng {

std::string sha256_hex(std::string_view data) {
    unsigned char md[SHA256_DIGEST_LENGTH];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // High half first: byte 0xAF gives 'a', then 'f'.
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

std::string base64_encode(std::string_view data) {
    if (data.empty()) return "";
    // Four characters for each started group of three bytes: 5 bytes give 4 * (7 / 3) = 8.
    // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
    std::string out(4 * ((data.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    out.resize(size_t(n));
    return out;
}

namespace {

// Real values are 0 to 63 and leave the top two bits clear. This marker sets them, so one OR over
// four lookups shows whether a group holds a bad character.
constexpr unsigned char NOT_DATA = 0xFF;

constexpr std::array<unsigned char, 256> base64_values() {
    std::array<unsigned char, 256> t{};
    for (auto& v : t) v = NOT_DATA;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (unsigned char i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
    return t;
}

constexpr bool is_space(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

// One table lookup per character and no copy of the text unless it holds whitespace: a diary
// photo is a few hundred thousand characters.
std::optional<std::string> base64_decode(std::string_view text) {
    static constexpr std::array<unsigned char, 256> VALUES = base64_values();
    // Must outlive the view below, which points into it when whitespace was removed.
    std::string clean;
    std::string_view in = text;
    if (std::any_of(text.begin(), text.end(),
                    [](char c) { return is_space(static_cast<unsigned char>(c)); })) {
        clean.reserve(text.size());
        for (char c : text)
            if (!is_space(static_cast<unsigned char>(c))) clean += c;
        in = clean;
    }
    if (in.empty()) return std::string();
    if (in.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    if (in.back() == '=') ++pad;
    // In "TQ=A" this counts one pad although the last character is data; the '=' then stays in the
    // tail and the table refuses it.
    if (in[in.size() - 2] == '=') ++pad;
    std::string out(in.size() / 4 * 3, '\0');
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    auto group = [&](const unsigned char* src) {
        unsigned char a = VALUES[src[0]], b = VALUES[src[1]], c = VALUES[src[2]],
                      d = VALUES[src[3]];
        if (((a | b | c | d) & 0xC0) != 0) return false;
        uint32_t bits = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6 | d;
        dst[0] = static_cast<unsigned char>(bits >> 16);
        dst[1] = static_cast<unsigned char>(bits >> 8);
        dst[2] = static_cast<unsigned char>(bits);
        dst += 3;
        return true;
    };
    const auto* src = reinterpret_cast<const unsigned char*>(in.data());
    // The last group is kept out of the loop because padding is allowed there alone; an earlier
    // '=' is not in the table and fails.
    const auto* last = src + in.size() - 4;
    for (; src < last; src += 4)
        if (!group(src)) return std::nullopt;
    // The padding reads as zero bits; everything before it must be data.
    unsigned char tail[4] = {last[0], last[1], last[2], last[3]};
    // "TQ==" becomes "TQAA", which decodes to 0x4D 0 0; cutting the two pad bytes leaves "M".
    for (size_t k = 4 - pad; k < 4; ++k) tail[k] = 'A';
    if (!group(tail)) return std::nullopt;
    out.resize(out.size() - pad);
    return out;
}

}  // namespace eng
