/*
 * Saves numbered settings records through the game's own Save and tells which version a file
 * holds. Fill turns a number into a record, and both directions use it: Save writes the filled
 * record, while Loaded takes the number from `maxlevel`, fills a copy and compares the bytes.
 */
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/Settings.h"
#include "core/SettingsXml.h"
#include "engine_platform/TempFolder.h"
#include "hardening/SavedFile.h"

namespace orbwander::test {

// The settings file, saved with Settings::Save. Version n is a record whose every field
// depends on n, digest included, so each version has bytes of its own.
class SettingsFileUnderTest : public SavedFile {
 public:
  std::string name() const override { return "settings"; }
  std::filesystem::path path() const override { return Settings::FilePath(); }
  std::string failureLog() const override { return "Settings: not saved"; }

  void Save(int version) override {
    Fill(record_, version);
    record_.Save();
  }

  std::optional<int> Loaded(std::string& why) const override {
    const std::filesystem::path file = path();
    if (!std::filesystem::exists(file)) {
      why = "the file is missing";
      return std::nullopt;
    }
    // Read before Load runs, so the comparison and the messages use the file as the saver left it.
    const std::string bytes = engine::test::ReadText(file);
    const Settings loaded = Settings::Load();
    // A file with this suffix beside the settings counts as a failed load, whatever record Load
    // returned.
    if (std::filesystem::exists(file.string() + Settings::kCorruptSuffix)) {
      why = "the file did not load (" + std::to_string(bytes.size()) + " bytes)";
      return std::nullopt;
    }
    const int version = loaded.maxlevel - 1;
    Settings expected = record_;
    Fill(expected, version);
    // A `maxlevel` of 0 gives version -1, which no save writes.
    if (version < 0 || bytes != SettingsXml::Write(expected)) {
      why = "the file loads but is no version that was saved: " + bytes;
      return std::nullopt;
    }
    return version;
  }

 private:
  // Version 41 gives `maxlevel` 42, `currentlevel` 2, all three switches off and
  // "identity-324679". `maxlevel` must stay reversible, as Loaded subtracts 1 to get the version
  // back.
  static void Fill(Settings& s, int version) {
    s.gameid = "5b3f0c1e-8a2d-4c6f-9e71-0d4a2b8c9f13";
    s.maxlevel = version + 1;
    s.currentlevel = version % 40 + 1;
    s.tutorial = version % 2 == 0;
    s.music = version % 3 == 0;
    s.tilt = version % 5 == 0;
    s.identity = "identity-" + std::to_string(version * 7919);
    s.digest = "digest-" + std::to_string(version);
    s.version = "1.0.1(meadow)";
    s.platform = "Linux test";
  }

  // Loaded starts from a copy of this, so a field that Fill leaves alone must hold the same value
  // here as in the record that was saved.
  Settings record_;
};

}  // namespace orbwander::test
