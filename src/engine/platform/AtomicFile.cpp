/*
 * Replaces a file so that readers see either the old content or the complete new one. The bytes go
 * to a temporary file in the target's folder, are flushed to disk and only then renamed over the
 * target. After that the folder is synced, old leftovers are removed and the observer is told,
 * none of which can turn the result into a failure. A mutex guards the observer, which all threads
 * share.
 */
#include "engine/platform/AtomicFile.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

FileWriteResult Failure(const std::filesystem::path& path, std::string_view what, int error) {
  return {false, "cannot write " + path.string() + ": " + std::string(what) + ": " + std::strerror(error)};
}

// Opens a new, unique file next to the target; -1 with errno set when that is impossible.
int OpenTemporary(const std::filesystem::path& path, std::filesystem::path& temporary) {
  // The process id separates processes and the counter separates threads and calls within one.
  // Staying in the target's folder keeps the later rename on one file system, where it is atomic.
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                          std::to_string(counter.fetch_add(1)));
    // O_EXCL makes the call fail rather than open a file that already exists, so no two writers
    // share one.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;  // EEXIST: a leftover of a crashed run
  }
  errno = EEXIST;
  return -1;
}

void SyncFolder(const std::filesystem::path& path) {
  // Makes the rename itself durable; a folder that cannot be opened for this is no failure.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A process killed mid-write leaves its temporary file behind; one that has not been touched
// for a while belongs to no writer any more. Fresh ones may be another writer's at work.
void RemoveStaleTemporaries(const std::filesystem::path& path) {
  constexpr auto kStaleAfter = std::chrono::minutes(10);
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  // For a target named save.json this is ".save.json.tmp-", which matches leftovers of any process
  // id.
  const std::string prefix = "." + path.filename().string() + ".tmp-";
  std::error_code ec;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code timeError;
    const auto written = std::filesystem::last_write_time(it->path(), timeError);
    // Errors are dropped, since another process may have removed the file first.
    if (!timeError && now - written > kStaleAfter) std::filesystem::remove(it->path(), timeError);
  }
}

struct Observer {
  std::mutex mutex;
  std::shared_ptr<const AtomicWriteObserver> call;
};

Observer& SharedObserver() {
  static Observer observer;
  return observer;
}

void TellObserver(const std::filesystem::path& path) {
  std::shared_ptr<const AtomicWriteObserver> call;
  {
    Observer& observer = SharedObserver();
    std::lock_guard lock(observer.mutex);
    // Copying the pointer keeps the function alive after the lock is released. Calling it outside
    // the lock lets an observer write files or replace itself without deadlock, but a replaced
    // observer may still be finishing a call.
    call = observer.call;
  }
  if (call && *call) (*call)(path);
}

}  // namespace

void SetAtomicWriteObserver(AtomicWriteObserver observer) {
  Observer& shared = SharedObserver();
  std::lock_guard lock(shared.mutex);
  // An empty function is stored as null, which turns notification off.
  shared.call = observer ? std::make_shared<const AtomicWriteObserver>(std::move(observer)) : nullptr;
}

FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  if (path.filename().empty()) return {false, "cannot write '" + path.string() + "': not a file name"};

  std::filesystem::path temporary;
  const int fd = OpenTemporary(path, temporary);
  if (fd < 0) return Failure(path, "create a temporary file", errno);

  // Takes the error as a value because close and unlink may overwrite errno before the message is
  // built.
  auto abandon = [&](std::string_view what, int error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return Failure(path, what, error);
  };

  size_t written = 0;
  // One call may take only part of the data: of 10 bytes it may write 4, and the next round goes
  // on at offset 4. Empty input skips the loop and produces an empty file.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("write", errno);
    }
    // Without progress the loop would never end, so this counts as an input/output error.
    if (n == 0) return abandon("write", EIO);
    written += static_cast<size_t>(n);
  }
  // Must come before the rename, or a crash could leave the target's name on data that never
  // reached the disk.
  if (::fsync(fd) != 0) return abandon("flush", errno);
  // The descriptor must not be closed a second time after a failed close, so this path does not go
  // through abandon.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return Failure(path, "close", error);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return Failure(path, "replace", error);
  }
  SyncFolder(path);
  RemoveStaleTemporaries(path);
  TellObserver(path);
  return {true, {}};
}

}  // namespace engine
