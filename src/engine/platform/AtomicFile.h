#pragma once

#include <filesystem>
#include <functional>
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

// Called with the file's path after every write above that succeeded, on the writing thread:
// a data folder that lives in a store of its own (a browser's) pushes the new file there. One
// observer; an empty one removes it.
using AtomicWriteObserver = std::function<void(const std::filesystem::path&)>;
void SetAtomicWriteObserver(AtomicWriteObserver observer);

}  // namespace engine
