/*
 * Checks a reader that hands back a file's bytes only if it is a plain file no larger than the
 * limit given. The result carries a status, the bytes and an error text that names the path and
 * the reason. The cases cover sizes around the limit, things that are not plain files, and files
 * whose reported size says too little.
 */
#include "engine/platform/RegularFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace engine {
namespace {

using Status = FileReadResult::Status;
using test::TempFolder;
using test::WriteText;

TEST(RegularFile, ReadsAFileUpToTheLimitAndRefusesOneByteMore) {
  TempFolder folder;
  // The limit is inclusive: eight bytes pass a limit of 8 and nine do not. The text with a NUL is
  // built with its length, 3, because a string made from the pointer alone would stop after the a.
  const struct {
    const char* name;
    std::string bytes;
    std::size_t limit;
    Status status;
  } cases[] = {
      {"empty", "", 8, Status::Ok},
      {"under the limit", "abc", 8, Status::Ok},
      {"exactly the limit", "12345678", 8, Status::Ok},
      {"one byte over", "123456789", 8, Status::TooLarge},
      {"with NUL bytes", std::string("a\0b", 3), 8, Status::Ok},
      {"far over", std::string(100000, 'x'), 1000, Status::TooLarge},
  };
  for (const auto& c : cases) {
    WriteText(folder / "file", c.bytes);
    const FileReadResult read = ReadRegularFile(folder / "file", c.limit);
    EXPECT_EQ(read.status, c.status) << c.name << ": " << read.error;
    if (c.status == Status::Ok)
      EXPECT_EQ(read.bytes, c.bytes) << c.name;
    else
      EXPECT_NE(read.error.find("larger than " + std::to_string(c.limit) + " bytes"), std::string::npos) << read.error;
  }
}

// None of these may block or be read without end.
TEST(RegularFile, RefusesWhatIsNotAPlainFileWithoutWaitingOnIt) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "folder");
  // The link is followed, so the kind reported is that of its target, while the error names the
  // link's own path.
  std::filesystem::create_symlink(folder / "pipe", folder / "link-to-pipe");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (folder / "socket").string();
  // The structure was zeroed, so copying at most one byte less than the array holds keeps a
  // terminator at the end.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // On Linux a socket file cannot be opened at all, so it is reported as unreadable, not as the
  // wrong kind. /dev/zero can be opened but has no end, so its kind must be checked before it is
  // read.
  const struct {
    std::filesystem::path path;
    Status status;
    const char* says;
  } cases[] = {
      {folder / "pipe", Status::NotRegular, "is a pipe"},
      {folder / "link-to-pipe", Status::NotRegular, "is a pipe"},
      {folder / "folder", Status::NotRegular, "is a folder"},
      {"/dev/zero", Status::NotRegular, "is a device"},
      {folder / "socket", Status::Unreadable, "cannot be opened"},
      {folder / "absent", Status::Missing, "does not exist"},
  };
  for (const auto& c : cases) {
    const FileReadResult read = ReadRegularFile(c.path, 1 << 20);
    EXPECT_EQ(read.status, c.status) << c.path << ": " << read.error;
    EXPECT_NE(read.error.find(c.path.string()), std::string::npos) << read.error;
    EXPECT_NE(read.error.find(c.says), std::string::npos) << read.error;
  }
  ::close(sock);
}

// Files that say they are empty but are not (the kernel's own files) are still cut at the limit.
TEST(RegularFile, AFileLargerThanItsReportedSizeIsStillCutAtTheLimit) {
  // Files under /proc report a size of 0, so the limit has to be applied to the bytes actually
  // read and not just to the size.
  const FileReadResult small = ReadRegularFile("/proc/self/status", 16);
  EXPECT_EQ(small.status, Status::TooLarge) << small.error;
  const FileReadResult whole = ReadRegularFile("/proc/self/status", 1 << 20);
  ASSERT_TRUE(whole) << whole.error;
  // This entry stands well past the first 16 bytes, so finding it shows that reading went on
  // beyond the reported size.
  EXPECT_NE(whole.bytes.find("VmRSS"), std::string::npos);
}

}  // namespace
}  // namespace engine
