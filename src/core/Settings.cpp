#include "core/Settings.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/CryptUtils.h"
#include "core/SettingsHooks.h"
#include "core/SettingsXml.h"
#include "engine/core/Log.h"
#include "engine/crypto/Guid.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Config.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceInfo.h"

namespace orbwander {
namespace {
namespace fs = std::filesystem;

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the file");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read the file");
  return bytes.str();
}

// Moves an unreadable file out of the way so the next start does not meet it again, and
// keeps it for whoever wants to look at it.
void KeepAside(const std::string& path, const std::string& reason) {
  const std::string aside = path + Settings::kCorruptSuffix;
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) {
    engine::Log::Error("Settings: " + path + " cannot be read (" + reason + ") nor moved aside (" + ec.message() +
                       "); using defaults");
  } else {
    engine::Log::Error("Settings: " + path + " cannot be read (" + reason + "); kept as " + aside +
                       ", using defaults");
  }
}
}  // namespace

Settings::Settings()
    : gameid(engine::Guid::NewV4()), identity(CryptUtils::EncryptData(engine::DeviceInfo::deviceUniqueIdentifier())),
      platform(engine::DeviceInfo::operatingSystem()) {
  if (const auto& getVersion = SettingsHooks::Current().getVersion) version = getVersion();
}

std::string Settings::DigestKey() { return engine::Config::Global().GetString(kDigestKeyConfig, kDefaultDigestKey); }
std::string Settings::FilePath() { return engine::DataFolder::Path().string() + kFileName; }
std::string Settings::LegacyFilePath() { return engine::DataFolder::Path().string() + kLegacyFileName; }

std::string Settings::ComputeDigest() const {
  return CryptUtils::Md5Sum(std::to_string(currentlevel) + gameid.value_or("") + identity.value_or("") +
                            std::to_string(maxlevel) + DigestKey());
}

Settings Settings::Load() {
  const std::string path = FilePath();
  std::error_code ec;
  if (fs::exists(path, ec)) {
    try {
      return SettingsXml::Read(ReadWholeFile(path));
    } catch (const std::exception& e) {
      KeepAside(path, e.what());
      return Settings();
    }
  }
  Settings settings;
  const std::string legacy = LegacyFilePath();
  if (fs::exists(legacy, ec)) {
    try {
      settings.maxlevel = SettingsXml::ReadLegacy(ReadWholeFile(legacy));
      fs::remove(legacy, ec);
      if (ec) engine::Log::Error("Settings: cannot delete " + legacy + ": " + ec.message());
    } catch (const std::exception& e) {
      KeepAside(legacy, e.what());
    }
  }
  return settings;
}

void Settings::Save() {
  // The file gets the digest, version and platform of the previous save; the server gets
  // the fresh ones. Stored files and the server both rely on this order.
  const std::string path = FilePath();
  try {
    if (const engine::FileWriteResult written = engine::WriteFileAtomically(path, SettingsXml::Write(*this)); !written) {
      engine::Log::Error("Settings: not saved: " + written.error);
    }
  } catch (const std::exception& e) {  // a text the file format cannot carry
    engine::Log::Error("Settings: not saved to " + path + ": " + e.what());
  }
  digest = ComputeDigest();
  const SettingsHooks& hooks = SettingsHooks::Current();
  if (hooks.getDetailVersion && hooks.getVersion) version = hooks.getDetailVersion() + hooks.getVersion();
  platform = engine::DeviceInfo::operatingSystem();
  engine::Log::Info(platform.value_or("") + ":" + version.value_or(""));
  if (hooks.saveSettings) hooks.saveSettings(*this);
}

}  // namespace orbwander
