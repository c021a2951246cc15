// The settings file readers on arbitrary bytes: a file from anywhere gives a record or an
// XmlReadError, never a crash; a record that was read can be saved, and what is saved reads
// back as the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/Settings.h"
#include "core/SettingsXml.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "serial/XmlReader.h"

// A fresh record looks up the device's identifier, which may need the data folder: keep it
// out of the user's home.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::DataFolder::SetOverride(std::filesystem::temp_directory_path() / "orbwander-fuzz-data");
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orbwander;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const Settings settings = SettingsXml::Read(bytes);
    const std::string written = SettingsXml::Write(settings);
    if (SettingsXml::Write(SettingsXml::Read(written)) != written) std::abort();
  } catch (const XmlReadError&) {
  }
  try {
    SettingsXml::ReadLegacy(bytes);
  } catch (const XmlReadError&) {
  }
  return 0;
}
