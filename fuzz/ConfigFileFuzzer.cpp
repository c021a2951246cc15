// The configuration reader on arbitrary bytes: a text gives its values or a logged refusal,
// never a crash, however deep it nests; a text it takes never nests deeper than its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/Config.h"
#include "engine/platform/TomlNesting.h"

// Refusals are logged per text: millions of runs would only fill the terminal.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Config config;
  if (config.LoadFromString(text, "fuzz.toml")) {
    if (engine::TomlNesting::Of(text).depth > engine::Config::kMaxNesting) std::abort();
    // The keys the game asks for, each as every type.
    for (const char* key : {"server.url", "server.ca_file", "window.width", "window.fullscreen", "crypto.digest_key"}) {
      config.GetString(key, "");
      config.GetInt(key, 0);
      config.GetBool(key, false);
      config.GetDouble(key, 0);
    }
  }
  return 0;
}
