#include "engine/platform/MoveAside.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>

namespace engine {

namespace {

// rename(2) that fails with EEXIST rather than replace; EINVAL where the system has no such
// flag (Emscripten's file systems), and the caller looks first instead.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#else
  (void)from;
  (void)to;
  errno = EINVAL;
  return -1;
#endif
}

}  // namespace

MoveAsideResult MoveAside(const std::filesystem::path& path, std::string_view suffix) {
  MoveAsideResult result;
  for (int n = 1; n <= kMaxAsideCopies; ++n) {
    std::filesystem::path target = path;
    target += std::string(suffix);
    if (n > 1) target += "-" + std::to_string(n);
    // RENAME_NOREPLACE: a copy made meanwhile by another run is not lost either.
    if (RenameNoReplace(path, target) == 0) {
      result.ok = true;
      result.target = std::move(target);
      return result;
    }
    if (errno == EEXIST) continue;
    if (errno == EINVAL) {  // a file system without the flag: look first, then rename
      std::error_code ec;
      if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) continue;
      std::filesystem::rename(path, target, ec);
      if (!ec) {
        result.ok = true;
        result.target = std::move(target);
        return result;
      }
      result.error = path.string() + " cannot be moved to " + target.string() + ": " + ec.message();
      return result;
    }
    result.error = path.string() + " cannot be moved to " + target.string() + ": " + std::strerror(errno);
    return result;
  }
  result.error = path.string() + " cannot be kept aside: " + std::to_string(kMaxAsideCopies) + " copies exist already";
  return result;
}

}  // namespace engine
