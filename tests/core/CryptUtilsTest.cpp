/*
 * Pins the Base64 cipher texts and MD5 digests that CryptUtils gives, against fixed values and by
 * round trips. CryptUtils takes its key from the global configuration, while RijndaelManager gets
 * it as an argument, so comparing the two shows which key was in use. CoreTest clears the
 * configuration around each test, so each one starts with the built-in key even after another has
 * loaded its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CryptUtils.h"
#include "core/RijndaelManager.h"
#include "core/CoreTestEnv.h"
#include "engine/crypto/CryptoError.h"

namespace orbwander {
namespace {

using test::CoreTest;

class CryptUtilsTest : public CoreTest {};

// Expected values made with the openssl command line, independently of this code:
//   openssl enc -aes-128-cbc -K <hex of the key's first 16 bytes> -iv <the same> | base64
TEST_F(CryptUtilsTest, EncryptsWithKeyAndIvTheFirstSixteenKeyBytes) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "qffsGrGm2SIRL0uJAW35TQ=="},
      {"player@example.com", "p87B+fO/L0WFr8vy0+LzcnkXzrqcbrs/0mNmQguezd4="},
      {"0123456789abcdef", "vsUi/b9tkNE0E5X11BO78KloGmF8OdPmYM2BY9wY5Sw="},
      {"zo\xc3\xab", "Aqm1FHC96FJvxpFCLow6Ug=="},
  };
  for (const auto& [plain, cipher] : cases) EXPECT_EQ(CryptUtils::EncryptData(plain), cipher) << plain;
}

// The three bytes of "abc" are followed by thirteen zero bytes to fill the 16-byte key, so a short
// key is accepted rather than rejected.
TEST_F(CryptUtilsTest, AShortKeyIsPaddedWithZeroBytes) {
  EXPECT_EQ(RijndaelManager::Encrypt("short key", "abc"), "Eda/pcXoSSlQtWxxm2JNEw==");
  EXPECT_EQ(RijndaelManager::Decrypt("Eda/pcXoSSlQtWxxm2JNEw==", "abc"), "short key");
  // Only the first 16 bytes count.
  EXPECT_EQ(RijndaelManager::Encrypt("t", "0123456789abcdefXYZ"), RijndaelManager::Encrypt("t", "0123456789abcdef"));
}

TEST_F(CryptUtilsTest, RoundTripsDeterministicallyWithTheBase64LengthOfWholeBlocks) {
  const std::string texts[] = {
      "",
      "a",
      "0123456789abcde",                   // 15 bytes
      "0123456789abcdef",                  // one block exactly
      "0123456789abcdef0",                 // just past the boundary
      "0123456789abcdef0123456789abcdef",  // two blocks
      "j\xc3\xbcrgen.m\xc3\xbcller@beispiel.de",
      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88",
  };
  for (const std::string& t : texts) {
    const std::string cipher = CryptUtils::EncryptData(t);
    EXPECT_EQ(CryptUtils::EncryptData(t), cipher) << t;
    EXPECT_EQ(CryptUtils::DecryptData(cipher), t) << t;
    const std::size_t n = t.size();
    // Padding adds 1 to 16 bytes, so a text that exactly fills its blocks gains one more: 15 bytes
    // give 16, but 16 give 32, which Base64 turns into 4 * (34 / 3) = 44 characters.
    const std::size_t cipherBytes = 16 * (n / 16 + 1);
    EXPECT_EQ(cipher.size(), 4 * ((cipherBytes + 2) / 3)) << t;
  }
  EXPECT_EQ(CryptUtils::EncryptData("").size(), 24u);
}

TEST_F(CryptUtilsTest, TheKeyIsAConfigurationValueWithTheBuiltInDefault) {
  EXPECT_EQ(CryptUtils::PrivateKey(), "7C2E9A41-5B3D-4F86-A0D7-3E19C64B8F25");
  // Must come before the load, since later calls already use the new key.
  const std::string before = CryptUtils::EncryptData("someone");
  ASSERT_TRUE(engine::Config::Global().LoadFromString(
      "[crypto]\nprivate_key = \"11111111-2222-3333-4444-555555555555\"\n", "test"));
  EXPECT_EQ(CryptUtils::PrivateKey(), "11111111-2222-3333-4444-555555555555");
  const std::string after = CryptUtils::EncryptData("someone");
  EXPECT_NE(after, before);
  EXPECT_EQ(after, RijndaelManager::Encrypt("someone", "11111111-2222-3333-4444-555555555555"));
  EXPECT_EQ(CryptUtils::DecryptData(after), "someone");
}

TEST_F(CryptUtilsTest, DecryptRejectsTextsItDidNotMake) {
  // In turn: characters outside Base64, four characters that give only 3 bytes, the cipher text of
  // "" without its closing ==, and a whole block that does not decrypt to valid padding.
  for (const char* bad : {"not base64!", "Zm9v", "qffsGrGm2SIRL0uJAW35TQ", "AAAAAAAAAAAAAAAAAAAAAA=="}) {
    EXPECT_THROW(CryptUtils::DecryptData(bad), engine::CryptoError) << bad;
  }
}

TEST_F(CryptUtilsTest, Md5SumIsLowerCaseHexKeepingLeadingZeros) {
  // The last text has 80 characters, more than one 64-byte MD5 block.
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},  // first byte below 16
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : cases) EXPECT_EQ(CryptUtils::Md5Sum(text), digest) << text;
}

}  // namespace
}  // namespace orbwander
