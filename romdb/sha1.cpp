#include "romdb/sha1.h"

#include <openssl/evp.h>

namespace pw::romdb {

Sha1 Sha1Of(std::span<const std::uint8_t> bytes) {
  Sha1 out{};
  unsigned int size = 0;
  // EVP_Digest fails only when the library cannot set a digest up (no memory): the hash is then
  // all zeros, which names no ROM, so the ROM is taken as one the database does not know.
  if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &size, EVP_sha1(), nullptr) != 1 ||
      size != out.size()) {
    out.fill(0);
  }
  return out;
}

std::string Sha1Text(const Sha1& sha1) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * sha1.size());
  for (const std::uint8_t b : sha1) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0xFu];
  }
  return text;
}

bool ParseSha1(std::string_view text, Sha1& out) {
  if (text.size() != 2 * out.size()) return false;
  const auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  Sha1 parsed{};
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    const int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    parsed[i] = std::uint8_t(high << 4 | low);
  }
  out = parsed;
  return true;
}

}  // namespace pw::romdb
