/*
 * Checks AES-128-CBC, Base64, MD5 and random GUIDs against published vectors, round trips and
 * malformed input. Binary data is written as hex text and passes through the small helpers at the
 * top, which turn it into byte strings or cipher blocks and back. The tests share no state, and
 * the keys are fixed, so the cipher results repeat from run to run. Input that cannot be decoded
 * is expected to raise CryptoError rather than yield partial data.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/crypto/Aes128Cbc.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/CryptoError.h"
#include "engine/crypto/Guid.h"
#include "engine/crypto/Md5.h"

namespace engine {
namespace {

// Takes two digits per byte. The bound i + 1 < size drops a lone last digit and also copes with
// empty text.
std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

std::string ToHex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // Unsigned, because a negative char would shift and index wrongly for bytes from 0x80 up: 0xab
  // gives 10 and 11, so "ab".
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Needs at least as many bytes as the block holds, so 32 hex digits, since the loop reads one for
// each place in the block.
Aes128Cbc::Block BlockOf(const std::string& hex) {
  Aes128Cbc::Block b{};
  const std::string bytes = FromHex(hex);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(bytes[i]);
  return b;
}

TEST(Aes128Cbc, MatchesThePublishedCbcVectorAndPadsAFullBlock) {
  // NIST SP 800-38A, F.2.1 (CBC-AES128), first block.
  const Aes128Cbc aes(BlockOf("2b7e151628aed2a6abf7158809cf4f3c"), BlockOf("000102030405060708090a0b0c0d0e0f"));
  const std::string cipher = aes.Encrypt(FromHex("6bc1bee22e409f96e93d7e117393172a"));
  ASSERT_EQ(cipher.size(), 32u);  // a whole block of padding follows a full block
  // The published vector has no padding, so only the first 16 bytes can be compared with it.
  EXPECT_EQ(ToHex(cipher.substr(0, 16)), "7649abac8119b246cee98e9b12e9197d");
  EXPECT_EQ(ToHex(aes.Decrypt(cipher)), "6bc1bee22e409f96e93d7e117393172a");
}

TEST(Aes128Cbc, RoundTripsAndSizesOverATableOfInputs) {
  const Aes128Cbc aes(BlockOf("00112233445566778899aabbccddeeff"), BlockOf("0f0e0d0c0b0a09080706050403020100"));
  for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
    const std::string plain(n, 'x');
    const std::string cipher = aes.Encrypt(plain);
    // Padding adds 1 to 16 bytes: 15 gives 16, 16 gives 32 and 100 gives 112.
    EXPECT_EQ(cipher.size(), 16 * (n / 16 + 1)) << n;
    EXPECT_EQ(aes.Decrypt(cipher), plain) << n;
  }
}

TEST(Aes128Cbc, RejectsBrokenCipherTexts) {
  const Aes128Cbc aes(BlockOf("00112233445566778899aabbccddeeff"), BlockOf("00112233445566778899aabbccddeeff"));
  std::string cipher = aes.Encrypt("hello");
  // Even an empty text encrypts to 16 bytes, so an empty cipher text cannot be a valid one.
  EXPECT_THROW(aes.Decrypt(""), CryptoError);
  EXPECT_THROW(aes.Decrypt(cipher.substr(0, 15)), CryptoError);
  // The five letters and their padding share a single block, and one changed cipher byte scrambles
  // that whole block when it is decrypted.
  cipher.back() = static_cast<char>(cipher.back() ^ 0x5a);  // spoils the padding block
  EXPECT_THROW(aes.Decrypt(cipher), CryptoError);
}

TEST(Base64, EncodesAndDecodesTheRfcVectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64::Encode(plain), encoded);
    EXPECT_EQ(Base64::Decode(encoded), plain);
  }
  // The length is given because the text begins with a NUL, where the constructor without one
  // would stop.
  const std::string binary("\x00\xff\xfe\x01", 4);
  EXPECT_EQ(Base64::Decode(Base64::Encode(binary)), binary);
}

TEST(Base64, RejectsTextOutsideTheStrictForm) {
  // In turn: missing padding twice, a lone digit whose 6 bits make no byte, data after the
  // padding, a space, a digit of the URL alphabet and a line break.
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zg==Zg==", "Zm9v YmFy", "Zm9-", "Zm9v\n"}) {
    EXPECT_THROW(Base64::Decode(bad), CryptoError) << bad;
  }
}

TEST(Md5, GivesTheRfcDigestsInLowerCaseHex) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
  };
  for (const auto& [text, digest] : cases) EXPECT_EQ(Md5::Hex(text), digest) << text;
}

TEST(Guid, IsARandomVersion4TextInLowerCase) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string g = Guid::NewV4();
    // Fatal on purpose, because the fixed positions read below need all 36 characters: 32 digits
    // and 4 hyphens.
    ASSERT_EQ(g.size(), 36u);
    for (std::size_t k = 0; k < g.size(); ++k) {
      if (k == 8 || k == 13 || k == 18 || k == 23) {
        EXPECT_EQ(g[k], '-') << g;
      } else {
        EXPECT_TRUE((g[k] >= '0' && g[k] <= '9') || (g[k] >= 'a' && g[k] <= 'f')) << g;
      }
    }
    EXPECT_EQ(g[14], '4') << g;
    // The top two bits of this digit are the variant, binary 10, which leaves 8, 9, a and b.
    EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos) << g;
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
}  // namespace engine
