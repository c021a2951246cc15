#pragma once

#include <string>
#include <string_view>

namespace orbwander {

// Forms of personal texts that may go to the log.
class PrivacyText {
 public:
  // "jane.doe@example.com" -> "j***@example.com"; a text without "@" -> "***"; empty stays empty.
  static std::string MaskEmail(std::string_view email);
};

}  // namespace orbwander
