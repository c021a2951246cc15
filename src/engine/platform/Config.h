#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The configuration: orbwander.toml in the configuration folder, each value overridable from
// the environment.
//
// Keys are dotted paths into the file's tables: `url` in `[server]` is "server.url". The
// environment variable for a key is ORBWANDER_ followed by the key in upper case with every
// '.' and '-' turned into '_': "server.url" -> ORBWANDER_SERVER_URL. A variable that is set
// wins over the file, even when empty (for strings); one that does not read as the asked type
// is logged and ignored. Booleans read true/false, 1/0, yes/no, on/off.
//
// A missing file is the normal case (defaults). A file that cannot be parsed, is not a regular
// file, is larger than kMaxFileBytes or nests deeper than kMaxNesting is logged and ignored as
// a whole; a value of the wrong type is logged and its default used.
// Load before other threads start reading; reads are then safe from any thread.
class Config {
 public:
  using Value = std::variant<std::string, std::int64_t, double, bool>;

  // A configuration is a few dozen lines in a table or two.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;
  static constexpr int kMaxNesting = 32;

  // $XDG_CONFIG_HOME/orbwander/orbwander.toml, else ~/.config/orbwander/orbwander.toml.
  static std::filesystem::path DefaultPath();
  static std::string EnvironmentName(std::string_view key);

  // The process-wide configuration, loaded by the app at start.
  static Config& Global();

  // Replaces the values with the file's; false (and logged) when it exists but cannot be read.
  bool Load(const std::filesystem::path& file);
  // The same from text; `source` names it in log lines.
  bool LoadFromString(std::string_view text, std::string_view source);
  void Clear() { values_.clear(); }

  std::string GetString(std::string_view key, std::string_view fallback) const;
  std::int64_t GetInt(std::string_view key, std::int64_t fallback) const;
  bool GetBool(std::string_view key, bool fallback) const;
  double GetDouble(std::string_view key, double fallback) const;

 private:
  std::optional<Value> FileValue(std::string_view key) const;

  std::map<std::string, Value, std::less<>> values_;  // flattened: "server.url"
};

}  // namespace engine
