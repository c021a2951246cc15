/*
 * Checks the version texts against the build's expected code and name, and how a settings record
 * takes them on.
 */
#include <gtest/gtest.h>

#include "core/Settings.h"
#include "engine/platform/DeviceInfo.h"
#include "online/OnlineTestEnv.h"
#include "online/VersionInfo.h"

namespace orbwander {
namespace {

TEST(VersionInfo, TextsComeFromTheProjectVersion) {
  EXPECT_EQ(VersionInfo::GetVersion(), std::to_string(EXPECTED_VERSION_CODE) + "(meadow)");
  EXPECT_EQ(VersionInfo::GetDetailVersion(), std::string(EXPECTED_VERSION_NAME) + ".");
  EXPECT_EQ(VersionInfo::GetOperatingSystem(), engine::DeviceInfo::operatingSystem());
}

class SettingsVersionTest : public test::OnlineTest {};

TEST_F(SettingsVersionTest, ARecordHoldsTheCodeUntilASaveAddsTheName) {
  Settings s;
  EXPECT_EQ(s.version, VersionInfo::GetVersion());
  // Save() changes the record in memory too: the detail text, which ends in a dot, is put in front
  // of the code text.
  s.Save();
  EXPECT_EQ(s.version, VersionInfo::GetDetailVersion() + VersionInfo::GetVersion());
  EXPECT_EQ(s.platform, engine::DeviceInfo::operatingSystem());
}

}  // namespace
}  // namespace orbwander
