/*
 * Reads a whole file into memory, but only a regular one within the caller's size limit.
 * ReadRegularFile opens first and then examines the open descriptor, so the file that was checked
 * is the one that gets read. Each refusal carries a status and a message starting with the path,
 * and no bytes.
 */
#include "engine/platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

FileReadResult Refused(FileReadResult::Status status, const std::filesystem::path& path, const std::string& why) {
  FileReadResult result;
  result.status = status;
  result.error = path.string() + " " + why;
  return result;
}

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

// Owns the descriptor so that every early return closes it; copying is disabled because two owners
// would close it twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileReadResult ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
  using Status = FileReadResult::Status;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    // Saved at once, since later calls may overwrite errno.
    const int error = errno;
    if (error == ENOENT) return Refused(Status::Missing, path, "does not exist");
    return Refused(Status::Unreadable, path, std::string("cannot be opened: ") + std::strerror(error));
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    return Refused(Status::Unreadable, path, std::string("cannot be looked at: ") + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) return Refused(Status::NotRegular, path, "is " + KindOf(info.st_mode) + ", not a file");
  const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) return Refused(Status::TooLarge, path, tooLarge);

  // The size can change while we read (or be 0 for generated files): read at most one byte
  // past the limit to tell.
  FileReadResult result;
  // The spare byte lets a file of unchanged size finish without growing the buffer: 10 bytes get a
  // buffer of 11, one read fills 10, and the next returns 0.
  std::string bytes(
      static_cast<std::size_t>(info.st_size) < maxBytes ? static_cast<std::size_t>(info.st_size) + 1 : maxBytes + 1,
      '\0');
  std::size_t held = 0;
  for (;;) {
    if (held == bytes.size()) {
      // The buffer never exceeds maxBytes + 1, so filling it that far proves the file is too
      // large.
      if (held > maxBytes) return Refused(Status::TooLarge, path, tooLarge);
      // A file reporting size 0 starts with 1 byte and grows to 1 * 2 + 4096 = 4098, or to the cap
      // if that is smaller.
      bytes.resize(std::min(maxBytes + 1, held * 2 + 4096));
    }
    const ssize_t got = ::read(file.get(), bytes.data() + held, bytes.size() - held);
    if (got < 0) {
      // A signal interrupted the read before any data arrived, so it is tried again.
      if (errno == EINTR) continue;
      return Refused(Status::Unreadable, path, std::string("cannot be read: ") + std::strerror(errno));
    }
    if (got == 0) break;
    held += static_cast<std::size_t>(got);
  }
  if (held > maxBytes) return Refused(Status::TooLarge, path, tooLarge);
  // Cuts off the unused zero bytes at the end of the buffer.
  bytes.resize(held);
  result.status = Status::Ok;
  result.bytes = std::move(bytes);
  return result;
}

}  // namespace engine
