/*
 * Turns TOML text into one flat map from dotted key to value, then answers typed lookups from the
 * environment first and that map second. Load reads the file under the size limit and hands its
 * text to LoadFromString, which checks size and nesting, parses, and flattens the tables. Both
 * clear the map before anything else, so a failed load leaves it empty and the getters give their
 * fallbacks. The getters take no lock and look up the environment afresh at each call.
 */
#include "engine/platform/Config.h"

#include "compat/CharConv.h"
#include "engine/core/Log.h"
#include "engine/platform/RegularFile.h"
#include "engine/platform/TomlNesting.h"

#include <toml++/toml.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// Keeps an unset variable (nullopt) apart from one set to nothing (an empty string); GetString
// depends on the difference. The text is copied because getenv's storage may change when the
// environment does.
std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

// Walks the tables depth first, carrying the path so far in `prefix`: `port = 1` inside `[server]`
// arrives with prefix "server" and is stored as "server.port". Tables leave no entry of their own,
// and arrays, dates and times are logged and skipped while the rest is kept. The recursion is
// bounded by the nesting check made before parsing.
void Flatten(const toml::table& table, const std::string& prefix,
             std::map<std::string, Config::Value, std::less<>>& out, std::string_view source) {
  for (const auto& [name, node] : table) {
    const std::string key = prefix.empty() ? std::string(name.str()) : prefix + "." + std::string(name.str());
    if (const auto* sub = node.as_table()) {
      Flatten(*sub, key, out, source);
    } else if (const auto* s = node.as_string()) {
      out[key] = s->get();
    } else if (const auto* i = node.as_integer()) {
      out[key] = i->get();
    } else if (const auto* d = node.as_floating_point()) {
      out[key] = d->get();
    } else if (const auto* b = node.as_boolean()) {
      out[key] = b->get();
    } else {
      Log::Warning("config " + std::string(source) + ": '" + Log::Excerpt(key) + "' has an unsupported type; ignored");
    }
  }
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values other than EOF, hence the cast through unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<bool> ParseBool(std::string_view text) {
  const std::string t = Lower(text);
  if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
  if (t == "false" || t == "0" || t == "no" || t == "off") return false;
  return std::nullopt;
}

// The whole text must be used up: for "80x" the conversion stops at the 'x', ptr differs from end,
// and the result is nullopt rather than 80.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = orbwander::compat::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

void BadEnvironment(std::string_view key, std::string_view type, const std::string& text) {
  Log::Warning("config: " + Config::EnvironmentName(key) + "='" + Log::Excerpt(text) + "' is not " + std::string(type) +
               "; ignored");
}

void WrongType(std::string_view key, std::string_view type) {
  Log::Warning("config: '" + std::string(key) + "' is not " + std::string(type) + "; using the default");
}

}  // namespace

std::filesystem::path Config::DefaultPath() {
  std::filesystem::path base;
  // A relative or empty XDG_CONFIG_HOME counts as unset, so HOME is tried next.
  if (auto xdg = Environment("XDG_CONFIG_HOME"); xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute()) {
    base = *xdg;
  } else if (auto home = Environment("HOME"); home && !home->empty()) {
    base = std::filesystem::path(*home) / ".config";
  } else {
    // With neither variable usable, the path is relative to the working directory.
    base = ".config";
  }
  return base / "orbwander" / "orbwander.toml";
}

std::string Config::EnvironmentName(std::string_view key) {
  std::string name = "ORBWANDER_";
  for (char c : key) {
    name += (c == '.' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

Config& Config::Global() {
  static Config config;
  return config;
}

bool Config::Load(const std::filesystem::path& file) {
  values_.clear();
  FileReadResult read = ReadRegularFile(file, kMaxFileBytes);
  if (read.status == FileReadResult::Status::Missing) return true;
  if (!read) {
    Log::Error("config " + read.error + "; using defaults");
    return false;
  }
  return LoadFromString(read.bytes, file.string());
}

bool Config::LoadFromString(std::string_view text, std::string_view source) {
  values_.clear();
  // Load has already limited the file's size; this guards callers that pass text directly.
  if (text.size() > kMaxFileBytes) {
    Log::Error("config " + std::string(source) + " is larger than " + std::to_string(kMaxFileBytes) +
               " bytes; using defaults");
    return false;
  }
  // The parser recurses once per level: a deep text must never reach it.
  if (const TomlNesting nesting = TomlNesting::Of(text, kMaxNesting); nesting.depth > kMaxNesting) {
    Log::Error("config " + std::string(source) + " line " + std::to_string(nesting.line) +
               ": tables or values nest deeper than " + std::to_string(kMaxNesting) + " levels; using defaults");
    return false;
  }
  toml::table table;
  try {
    table = toml::parse(text, source);
  } catch (const toml::parse_error& error) {
    Log::Error("config " + std::string(source) + " line " + std::to_string(error.source().begin.line) + ": " +
               Log::Excerpt(error.description(), 200) + "; using defaults");
    return false;
  }
  // Reached only after the whole text has parsed, so the map never holds part of a broken file.
  Flatten(table, "", values_, source);
  return true;
}

// The transparent std::less<> lets find take the string_view without building a string. The value
// is returned as a copy, which the getters keep in a local while get_if points into it.
std::optional<Config::Value> Config::FileValue(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string Config::GetString(std::string_view key, std::string_view fallback) const {
  if (auto env = Environment(EnvironmentName(key).c_str())) return *env;
  auto value = FileValue(key);
  if (!value) return std::string(fallback);
  if (const auto* s = std::get_if<std::string>(&*value)) return *s;
  WrongType(key, "a string");
  return std::string(fallback);
}

std::int64_t Config::GetInt(std::string_view key, std::int64_t fallback) const {
  // A variable that does not parse falls through to the file, not straight to the fallback: with
  // "80x" in the environment and 8080 in the file, the answer is 8080 after a warning.
  if (auto env = Environment(EnvironmentName(key).c_str())) {
    if (auto n = ParseNumber<std::int64_t>(*env)) return *n;
    BadEnvironment(key, "a whole number", *env);
  }
  auto value = FileValue(key);
  if (!value) return fallback;
  if (const auto* i = std::get_if<std::int64_t>(&*value)) return *i;
  WrongType(key, "a whole number");
  return fallback;
}

bool Config::GetBool(std::string_view key, bool fallback) const {
  if (auto env = Environment(EnvironmentName(key).c_str())) {
    if (auto b = ParseBool(*env)) return *b;
    BadEnvironment(key, "true or false", *env);
  }
  auto value = FileValue(key);
  if (!value) return fallback;
  if (const auto* b = std::get_if<bool>(&*value)) return *b;
  WrongType(key, "true or false");
  return fallback;
}

double Config::GetDouble(std::string_view key, double fallback) const {
  if (auto env = Environment(EnvironmentName(key).c_str())) {
    // Number parsing can accept "inf" and "nan", so a value from the environment must also be
    // finite.
    if (auto d = ParseNumber<double>(*env); d && std::isfinite(*d)) return *d;
    BadEnvironment(key, "a number", *env);
  }
  auto value = FileValue(key);
  if (!value) return fallback;
  if (const auto* d = std::get_if<double>(&*value)) return *d;
  // TOML reads `scale = 2` as an integer, so whole numbers are widened here. GetInt does not do
  // the reverse: 2.0 is a wrong type there.
  if (const auto* i = std::get_if<std::int64_t>(&*value)) return static_cast<double>(*i);
  WrongType(key, "a number");
  return fallback;
}

}  // namespace engine
