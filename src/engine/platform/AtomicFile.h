#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct FileWriteResult {
  bool ok = false;
  std::string error;  // why not, naming the file

  explicit operator bool() const { return ok; }
};

// Replaces `path` with `bytes` all at once: written to a temporary file in the same folder,
// flushed to the disk, then renamed over the old file. On failure the old file is untouched and
// the temporary file removed, so a crash or a full disk never leaves half a file.
FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace engine
