#include "core/Settings.h"

#include <algorithm>
#include <filesystem>
#include <optional>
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
#include "engine/platform/MoveAside.h"
#include "engine/platform/RegularFile.h"

namespace orbwander {
namespace {
namespace fs = std::filesystem;

// Moves an unreadable file out of the way so the next start does not meet it again, and
// keeps it, and every earlier one, for whoever wants to look at it.
void KeepAside(const std::string& path, const std::string& why) {
  const std::string reason = engine::Log::Excerpt(why, 400);  // it may quote the file
  const engine::MoveAsideResult moved = engine::MoveAside(path, Settings::kCorruptSuffix);
  if (!moved) {
    engine::Log::Error("Settings: " + path + " cannot be read (" + reason + ") nor kept aside (" + moved.error +
                       "); using defaults");
  } else {
    engine::Log::Error("Settings: " + path + " cannot be read (" + reason + "); kept as " + moved.target.string() +
                       ", using defaults");
  }
}

// Levels past the packaged ones are generated, so any level up to the highest is playable.
std::int32_t InLevelRange(std::int32_t level, const char* field) {
  const std::int32_t kept = std::clamp(level, Settings::kLowestLevel, Settings::kHighestLevel);
  if (kept != level) {
    engine::Log::Warning("Settings: " + std::string(field) + " " + std::to_string(level) + " is outside " +
                         std::to_string(Settings::kLowestLevel) + " to " + std::to_string(Settings::kHighestLevel) +
                         "; using " + std::to_string(kept));
  }
  return kept;
}

Settings InRange(Settings settings) {
  settings.maxlevel = InLevelRange(settings.maxlevel, "maxlevel");
  settings.currentlevel = InLevelRange(settings.currentlevel, "currentlevel");
  return settings;
}

// Missing: none. Anything else unreadable is kept aside.
std::optional<std::string> ReadSettingsFile(const std::string& path) {
  engine::FileReadResult read = engine::ReadRegularFile(path, Settings::kMaxFileBytes);
  if (read.status == engine::FileReadResult::Status::Missing) return std::nullopt;
  if (!read) throw std::runtime_error(read.error);
  return std::move(read.bytes);
}
}  // namespace

Settings::Settings()
    : gameid(engine::Guid::NewV4()),
      identity(CryptUtils::EncryptData(engine::DeviceInfo::deviceUniqueIdentifier())),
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
  try {
    if (std::optional<std::string> bytes = ReadSettingsFile(path)) return InRange(SettingsXml::Read(*bytes));
  } catch (const std::exception& e) {
    KeepAside(path, e.what());
    return Settings();
  }
  Settings settings;
  const std::string legacy = LegacyFilePath();
  try {
    if (std::optional<std::string> bytes = ReadSettingsFile(legacy)) {
      settings.maxlevel = SettingsXml::ReadLegacy(*bytes);
      settings = InRange(std::move(settings));
      std::error_code ec;
      fs::remove(legacy, ec);
      if (ec) engine::Log::Error("Settings: cannot delete " + legacy + ": " + ec.message());
    }
  } catch (const std::exception& e) {
    KeepAside(legacy, e.what());
  }
  return settings;
}

void Settings::Save() {
  if (const auto& storedAs = SettingsHooks::Current().storedAs) {
    Settings stored = *this;
    storedAs(stored);
    stored.SaveAsIs();
    digest = stored.digest;
    version = stored.version;
    platform = stored.platform;
    return;
  }
  SaveAsIs();
}

void Settings::SaveAsIs() {
  // The file gets the digest, version and platform of the previous save; the server gets
  // the fresh ones. Stored files and the server both rely on this order.
  const std::string path = FilePath();
  try {
    if (const engine::FileWriteResult written = engine::WriteFileAtomically(path, SettingsXml::Write(*this));
        !written) {
      engine::Log::Error("Settings: not saved: " + written.error);
    }
  } catch (const std::exception& e) {  // a text the file format cannot carry
    engine::Log::Error("Settings: not saved to " + path + ": " + e.what());
  }
  digest = ComputeDigest();
  const SettingsHooks& hooks = SettingsHooks::Current();
  if (hooks.getDetailVersion && hooks.getVersion) version = hooks.getDetailVersion() + hooks.getVersion();
  platform = engine::DeviceInfo::operatingSystem();
  engine::Log::Debug(platform.value_or("") + ":" + version.value_or(""));
  if (hooks.saveSettings) hooks.saveSettings(*this);
}

}  // namespace orbwander
