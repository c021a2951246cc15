/*
 * Checks the device identifier and the description of the operating system. The identifier is
 * derived from the first usable machine-id file or, failing that, from a secret kept as device-id
 * in the data folder; either way it comes out as 64 hex digits that do not show their source. Most
 * tests pass their paths to IdentifierFrom, while the one that goes through deviceUniqueIdentifier
 * has to steer a static file list and the data folder override, and resets both at its end.
 */
#include "engine/platform/DeviceInfo.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace engine {
namespace {

using test::ReadText;
using test::TempFolder;
using test::WriteText;

// 64 hex digits spell 256 bits. Capital letters fail, so a change of case in the output would be
// noticed.
bool IsHex64(const std::string& id) {
  return id.size() == 64 &&
         std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

TEST(DeviceInfo, IdentifierIsAStableHashOfTheMachineId) {
  TempFolder temp;
  const std::string rawId = "4c2e1a9b0d7f4e3c8a6b5d4e3f2a1b0c";
  WriteText(temp / "machine-id", rawId + "\n");
  WriteText(temp / "other-id", "0123456789abcdef0123456789abcdef\n");
  // A file holding just a newline counts as empty, so the line end has to be stripped before the
  // check.
  WriteText(temp / "empty-id", "\n");

  const std::string id = DeviceInfo::IdentifierFrom({temp / "machine-id"}, temp / "data");
  EXPECT_TRUE(IsHex64(id)) << id;
  EXPECT_EQ(id.find(rawId), std::string::npos);
  EXPECT_EQ(DeviceInfo::IdentifierFrom({temp / "machine-id"}, temp / "data"), id);
  // The first usable file counts: missing and empty ones are skipped.
  EXPECT_EQ(DeviceInfo::IdentifierFrom({temp / "absent", temp / "empty-id", temp / "machine-id"}, temp / "data"), id);
  EXPECT_NE(DeviceInfo::IdentifierFrom({temp / "other-id"}, temp / "data"), id);
  EXPECT_FALSE(std::filesystem::exists(temp / "data"));  // no fallback was needed
}

TEST(DeviceInfo, WithoutAMachineIdAnIdIsMadeOnceAndKept) {
  TempFolder temp;
  // systemd leaves this word in machine-id until the first boot is complete. Taken as an id, it
  // would be the same on every such machine.
  WriteText(temp / "uninit", "uninitialized\n");
  const std::string first = DeviceInfo::IdentifierFrom({temp / "absent", temp / "uninit"}, temp.path());
  EXPECT_TRUE(IsHex64(first)) << first;
  const std::string stored = ReadText(temp / "device-id");
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(first.find(stored.substr(0, 32)), std::string::npos);  // the stored secret is not shown
  // The device-id file written by the first call is found again, so the answer holds although the
  // list of machine-id files has changed.
  EXPECT_EQ(DeviceInfo::IdentifierFrom({temp / "absent"}, temp.path()), first);

  TempFolder elsewhere;
  EXPECT_NE(DeviceInfo::IdentifierFrom({}, elsewhere.path()), first);
}

// What the program does in a container: the seam points the machine-id files at nothing.
TEST(DeviceInfo, WithoutAMachineIdEachDataFolderKeepsItsOwnId) {
  TempFolder machine;
  TempFolder first;
  TempFolder second;
  DeviceInfo::SetMachineIdFilesForTesting({machine / "machine-id"});
  DataFolder::SetOverride(first.path());
  const std::string a = DeviceInfo::deviceUniqueIdentifier();
  EXPECT_TRUE(IsHex64(a)) << a;
  EXPECT_TRUE(std::filesystem::is_regular_file(first / "device-id"));
  DataFolder::SetOverride(second.path());
  const std::string b = DeviceInfo::deviceUniqueIdentifier();
  EXPECT_NE(a, b);
  // Going back to the first folder gives its id again: the answer follows the folder in force at
  // the call, not the one asked for last.
  DataFolder::SetOverride(first.path());
  EXPECT_EQ(DeviceInfo::deviceUniqueIdentifier(), a);

  // With a machine id nothing is written, and the kept ids no longer count.
  WriteText(machine / "machine-id", "4c2e1a9b0d7f4e3c8a6b5d4e3f2a1b0c\n");
  DeviceInfo::SetMachineIdFilesForTesting({machine / "machine-id"});
  TempFolder third;
  DataFolder::SetOverride(third.path());
  // The folder passed for comparison still holds a device-id from above, yet both answers agree,
  // because a readable machine id comes first.
  EXPECT_EQ(DeviceInfo::deviceUniqueIdentifier(), DeviceInfo::IdentifierFrom({machine / "machine-id"}, first.path()));
  EXPECT_TRUE(std::filesystem::is_empty(third.path()));
  DataFolder::SetOverride({});
  DeviceInfo::SetMachineIdFilesForTesting({});
}

TEST(DeviceInfo, AnIdFileThatIsNoPlainFileIsLeftAloneAndNeverWaitedOn) {
  TempFolder temp;
  // Both files are pipes that nobody writes to, so a blocking open of either would hang the test.
  // With nothing to read and nowhere to store, an id is still made for this run.
  ASSERT_EQ(::mkfifo((temp / "machine-id").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((temp / "device-id").c_str(), 0600), 0);
  LogCapture log;
  const std::string id = DeviceInfo::IdentifierFrom({temp / "machine-id"}, temp.path());
  EXPECT_TRUE(IsHex64(id)) << id;
  EXPECT_TRUE(log.Contains("device-id is a pipe, not a file; the id will change on the next run")) << log.text();
  // The pipe must still be there, not replaced by a newly written id file.
  EXPECT_EQ(std::filesystem::status(temp / "device-id").type(), std::filesystem::file_type::fifo);
}

// The kernel release is cut after its leading numbers, so 6.1.0-18-amd64 becomes 6.1.0, while one
// that starts with no digit stays whole. PRETTY_NAME wins over NAME with VERSION_ID, and a key has
// to match in full: PRETTY_NAME_EXTRA is passed over and NAME is used.
TEST(DeviceInfo, DescribesKernelAndDistribution) {
  const struct {
    const char* release;
    const char* osRelease;
    const char* expected;
  } cases[] = {
      {"6.1.0-18-amd64",
       "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
       "Linux 6.1.0 Debian GNU/Linux 12 (bookworm)"},
      {"6.5.0", "NAME='Fedora Linux'\nVERSION_ID=39\n", "Linux 6.5.0 Fedora Linux 39"},
      {"5.15.0-91-generic", "  PRETTY_NAME=\"Say \\\"hi\\\"\"  \n", "Linux 5.15.0 Say \"hi\""},
      {"6.1.0", "PRETTY_NAME_EXTRA=x\nNAME=Arch\n", "Linux 6.1.0 Arch"},
      {"rc-weird", "", "Linux rc-weird"},
      {"", "", "Linux"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeviceInfo::DescribeSystem("Linux", c.release, c.osRelease), c.expected) << c.osRelease;
  }
  // With a start position of 0, rfind can match at the very beginning or not at all, so this asks
  // for a prefix.
  EXPECT_EQ(DeviceInfo::operatingSystem().rfind("Linux ", 0), 0u) << DeviceInfo::operatingSystem();
}

}  // namespace
}  // namespace engine
