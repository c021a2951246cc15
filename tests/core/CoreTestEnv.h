#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/GameStateHooks.h"
#include "core/Scenes.h"
#include "core/SettingsHooks.h"
#include "engine/platform/Config.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceInfo.h"
#include "engine_platform/TempFolder.h"

namespace orbwander::test {

using engine::test::ReadText;
using engine::test::WriteText;

// Each test gets its own empty data folder, default configuration, no hooks and no scene
// parameters, and leaves none of them behind. The machine has a known id unless the test calls
// UseMachineWithoutId, so that no test depends on the machine it runs on.
class CoreTest : public ::testing::Test {
 protected:
  CoreTest() {
    WriteText(machine_ / "machine-id", "5f0c7b1e2d3a49c8b6e1f0a2d3c4b5a6\n");
    engine::DeviceInfo::SetMachineIdFilesForTesting({machine_ / "machine-id"});
    engine::DataFolder::SetOverride(folder_.path());
    engine::Config::Global().Clear();
    SettingsHooks::Current() = SettingsHooks{};
    GameStateHooks::Current() = GameStateHooks{};
    Scenes::parameters.reset();
  }
  ~CoreTest() override {
    engine::DeviceInfo::SetMachineIdFilesForTesting({});
    engine::DataFolder::SetOverride({});
    engine::Config::Global().Clear();
    SettingsHooks::Current() = SettingsHooks{};
    GameStateHooks::Current() = GameStateHooks{};
    Scenes::parameters.reset();
  }

  // As in a container or a chroot: no machine-id file anywhere.
  void UseMachineWithoutId() { engine::DeviceInfo::SetMachineIdFilesForTesting({machine_ / "absent-machine-id"}); }

  std::filesystem::path DataFile(const std::string& name) const { return folder_.path() / name; }
  std::string SettingsBytes() const { return ReadText(DataFile("settings.xml")); }

  static std::string Fixture() {
    return ReadText(std::filesystem::path(ORBWANDER_TEST_DATA) / "settings/settings.xml");
  }

  engine::test::TempFolder machine_;
  engine::test::TempFolder folder_;
};

}  // namespace orbwander::test
