#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/GameStateHooks.h"
#include "core/Scenes.h"
#include "core/SettingsHooks.h"
#include "engine/platform/Config.h"
#include "engine/platform/DataFolder.h"
#include "engine_platform/TempFolder.h"

namespace orbwander::test {

using engine::test::ReadText;
using engine::test::WriteText;

// Each test gets its own empty data folder, default configuration, no hooks and no scene
// parameters, and leaves none of them behind.
class CoreTest : public ::testing::Test {
 protected:
  CoreTest() {
    engine::DataFolder::SetOverride(folder_.path());
    engine::Config::Global().Clear();
    SettingsHooks::Current() = SettingsHooks{};
    GameStateHooks::Current() = GameStateHooks{};
    Scenes::parameters.reset();
  }
  ~CoreTest() override {
    engine::DataFolder::SetOverride({});
    engine::Config::Global().Clear();
    SettingsHooks::Current() = SettingsHooks{};
    GameStateHooks::Current() = GameStateHooks{};
    Scenes::parameters.reset();
  }

  std::filesystem::path DataFile(const std::string& name) const { return folder_.path() / name; }
  std::string SettingsBytes() const { return ReadText(DataFile("settings.xml")); }

  static std::string Fixture() { return ReadText(std::filesystem::path(ORBWANDER_TEST_DATA) / "settings/settings.xml"); }

  engine::test::TempFolder folder_;
};

}  // namespace orbwander::test
