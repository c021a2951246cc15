#include "engine/platform/MoveAside.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>

namespace engine {

MoveAsideResult MoveAside(const std::filesystem::path& path, std::string_view suffix) {
  MoveAsideResult result;
  for (int n = 1; n <= kMaxAsideCopies; ++n) {
    std::filesystem::path target = path;
    target += std::string(suffix);
    if (n > 1) target += "-" + std::to_string(n);
    // RENAME_NOREPLACE: a copy made meanwhile by another run is not lost either.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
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
