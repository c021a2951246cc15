#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orbwander {

class Settings;

// The settings file's format: one line, byte-order mark, the schema namespaces on the root,
// one element per field in declaration order, absent strings left out.
class SettingsXml {
 public:
  static std::string Write(const Settings& settings);
  // Starts from a fresh Settings and takes each element present; unknown elements are
  // ignored. Throws XmlReadError when the document or a value does not read, a text holds
  // what XML cannot carry (so it could never be saved again), or the root is not Settings.
  static Settings Read(std::string_view bytes);
  // The legacy file: root "int" holding the highest level. Throws XmlReadError.
  static std::int32_t ReadLegacy(std::string_view bytes);
};

}  // namespace orbwander
