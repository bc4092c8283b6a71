#include "romdb/sha1.h"

#include <array>
#include <bit>

namespace pw::romdb {
namespace {

// One 64-byte block into the five words of the state, as the standard (FIPS 180-4) has it.
void Compress(std::array<std::uint32_t, 5>& h, const std::uint8_t* block) {
  std::array<std::uint32_t, 80> w{};
  for (std::size_t t = 0; t < 16; ++t) {
    w[t] = std::uint32_t(block[4 * t]) << 24 | std::uint32_t(block[4 * t + 1]) << 16 |
           std::uint32_t(block[4 * t + 2]) << 8 | std::uint32_t(block[4 * t + 3]);
  }
  for (std::size_t t = 16; t < 80; ++t) w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  // Four stretches of twenty rounds, each with its own function of b, c and d and its constant.
  const auto rounds = [&](std::size_t from, std::uint32_t k, auto f) {
    for (std::size_t t = from; t < from + 20; ++t) {
      const std::uint32_t next = std::rotl(a, 5) + f(b, c, d) + e + k + w[t];
      e = d;
      d = c;
      c = std::rotl(b, 30);
      b = a;
      a = next;
    }
  };
  using U = std::uint32_t;
  rounds(0, 0x5A827999, [](U x, U y, U z) { return (x & y) | (~x & z); });
  rounds(20, 0x6ED9EBA1, [](U x, U y, U z) { return x ^ y ^ z; });
  rounds(40, 0x8F1BBCDC, [](U x, U y, U z) { return (x & y) | (x & z) | (y & z); });
  rounds(60, 0xCA62C1D6, [](U x, U y, U z) { return x ^ y ^ z; });
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
}

}  // namespace

// Pixelwren's own: a ROM is at most a few kilobytes, and a library for it (libcrypto) cost every
// start 8.6 M host instructions of binding at load and setting up its providers at the first hash.
Sha1 Sha1Of(std::span<const std::uint8_t> bytes) {
  std::array<std::uint32_t, 5> h{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::size_t whole = bytes.size() - bytes.size() % 64;
  for (std::size_t at = 0; at < whole; at += 64) Compress(h, bytes.data() + at);
  // The rest, the bit 1, zeros and the length in bits as a 64-bit big-endian number: one block,
  // or two when fewer than 9 bytes are left for the bit and the length.
  std::array<std::uint8_t, 128> tail{};
  const std::size_t rest = bytes.size() - whole;
  for (std::size_t i = 0; i < rest; ++i) tail[i] = bytes[whole + i];
  tail[rest] = 0x80;
  const std::size_t tailSize = rest + 9 <= 64 ? 64 : 128;
  const std::uint64_t bits = std::uint64_t(bytes.size()) * 8;
  for (std::size_t i = 0; i < 8; ++i) tail[tailSize - 1 - i] = std::uint8_t(bits >> (8 * i));
  for (std::size_t at = 0; at < tailSize; at += 64) Compress(h, tail.data() + at);
  Sha1 out{};
  for (std::size_t i = 0; i < 5; ++i) {
    for (std::size_t j = 0; j < 4; ++j) out[4 * i + j] = std::uint8_t(h[i] >> (24 - 8 * j));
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
