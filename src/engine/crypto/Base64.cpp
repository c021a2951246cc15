/*
 * Both directions size a buffer for the longest possible result, let OpenSSL's block functions
 * fill it, then cut it to the real length. Decode does its own checks before the library sees the
 * text.
 */
#include "engine/crypto/Base64.h"

#include <openssl/evp.h>

#include "engine/crypto/CryptoError.h"

namespace engine {
namespace {
bool IsAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
}  // namespace

std::string Base64::Encode(std::string_view bytes) {
  // Each started group of 3 bytes becomes 4 characters, and the library adds a closing zero. For 4
  // bytes that is 4 * 2 + 1 = 9, cut to 8 below.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string Base64::Decode(std::string_view text) {
  if (text.size() % 4 != 0) throw CryptoError("Base64 text length is not a multiple of 4");
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') ++padding;
  if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
  // The library's decoder skips blanks and accepts padding anywhere; check first.
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    if (!IsAlphabet(text[i])) throw CryptoError("Base64 text holds a character outside the alphabet");
  }
  if (text.empty()) return {};
  // "TQ==" gets a 3-byte buffer and has padding 2, so one byte is kept.
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) throw CryptoError("Base64 text does not decode");
  // The decoder counts the padding as zero bytes.
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

}  // namespace engine
