#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

struct FileReadResult {
  enum class Status { Ok, Missing, NotRegular, TooLarge, Unreadable };

  Status status = Status::Unreadable;
  std::string bytes;  // the whole file when Ok
  std::string error;  // why not, naming the file

  explicit operator bool() const { return status == Status::Ok; }
};

// Reads a file that someone outside the game may have put there (settings, configuration, a
// script): a regular file only, and at most `maxBytes` of it. A FIFO, a device or a folder is
// refused without waiting on it, and a file over the limit is refused without reading it all,
// so neither can hang the game nor fill its memory.
FileReadResult ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace engine
