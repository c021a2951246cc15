#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct MoveAsideResult {
  bool ok = false;
  std::filesystem::path target;  // where the file went
  std::string error;             // why it could not, naming the file

  explicit operator bool() const { return ok; }
};

// Moves a file the game cannot use out of its way, keeping every earlier copy: to `path` +
// `suffix`, or when that is taken to `path` + `suffix` + "-2", "-3" and so on up to
// kMaxAsideCopies. Nothing is ever renamed over.
inline constexpr int kMaxAsideCopies = 100;
MoveAsideResult MoveAside(const std::filesystem::path& path, std::string_view suffix);

}  // namespace engine
