#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbwander {

// Everything the game remembers about the player between runs. Field order is the order of
// the file's elements and of the server's JSON members. An absent string (none) is left out
// of the file, unlike an empty one.
class Settings {
 public:
  // Shared with the settings server, which checks `digest` with it: never change it.
  static constexpr std::string_view kDefaultDigestKey = "B84F1D6A-2C97-4E05-9A3B-D6172E8C40F9";
  static constexpr std::string_view kDigestKeyConfig = "crypto.digest_key";
  static constexpr const char* kFileName = "/settings.xml";
  static constexpr const char* kLegacyFileName = "/orbwander.xml";
  static constexpr const char* kCorruptSuffix = ".corrupt";
  // The file is a few hundred bytes; anything much larger is not ours.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;
  // What a loaded maxlevel and currentlevel are kept within (there is no last level).
  static constexpr std::int32_t kLowestLevel = 1;
  static constexpr std::int32_t kHighestLevel = 10000;

  // A new installation id and the encrypted device identifier, every time (also when the
  // record is about to be filled from the file).
  Settings();

  std::optional<std::string> gameid;
  bool tutorial = true;
  bool music = false;
  std::int32_t maxlevel = 1;
  std::int32_t currentlevel = 1;
  bool tilt = false;
  std::optional<std::string> identity;
  std::optional<std::string> digest;
  std::optional<std::string> version;
  std::optional<std::string> platform;

  // The stored record, or defaults (importing the legacy file once). Never fails: a file that
  // cannot be read (not a regular file, over kMaxFileBytes, not a settings document) is kept
  // aside with ".corrupt" appended (".corrupt-2" and on when that is taken), logged, and
  // defaults are used. Levels outside kLowestLevel..kHighestLevel are brought within, logged.
  static Settings Load();
  // Writes the file with the values held now, then refreshes digest, version and platform
  // and sends the record to the server. A failed write is logged and the game goes on.
  void Save();

  // MD5 of currentlevel, gameid, identity, maxlevel and the digest key, joined with nothing.
  std::string ComputeDigest() const;
  static std::string DigestKey();
  static std::string FilePath();
  static std::string LegacyFilePath();

 private:
  void SaveAsIs();
};

}  // namespace orbwander
