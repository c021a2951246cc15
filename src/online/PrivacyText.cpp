/*
 * Masks an address by cutting it at its last "@", so the first character and the domain stay
 * readable.
 */
#include "online/PrivacyText.h"

namespace orbwander {

std::string PrivacyText::MaskEmail(std::string_view email) {
  if (email.empty()) return {};
  const std::size_t at = email.rfind('@');
  if (at == std::string_view::npos || at == 0) return "***";
  return std::string(email.substr(0, 1)) + "***" + std::string(email.substr(at));
}

}  // namespace orbwander
