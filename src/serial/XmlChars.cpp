/*
 * Decodes UTF-8 one character at a time from its lead byte and tests the code point against the
 * ranges XML allows; Valid walks a text with Length, skipping that call for bytes 0x20 to 0x7F.
 */
#include "serial/XmlChars.h"

#include <cstdint>

namespace orbwander {

// The lead byte is read before any bounds check, so `i` must be below text.size().
std::size_t XmlChars::Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  std::size_t length = 0;
  std::uint32_t cp = 0;
  if (lead < 0x80) {
    length = 1;
    cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07u;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  // Indexed by length: the smallest code point that needs that many bytes. The bytes C0 80 give
  // length 2 and cp 0, below 0x80, so they are refused.
  static constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[length]) return 0;  // overlong
  const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                       (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
  return allowed ? length : 0;
}

bool XmlChars::Valid(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x80) {
      ++i;  // plain ASCII, the common case
      continue;
    }
    const std::size_t length = Length(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace orbwander
