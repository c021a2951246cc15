#pragma once

// Reads the #include lines of a source tree and holds them against the layer rules.

#include <filesystem>
#include <string>
#include <vector>

namespace layers {

// One #include line. `file` is relative to the tree's root ("src/engine/core/World.cpp");
// `target` is the included project file relative to the root ("src/core/GameState.h"), or
// empty when the include names no project folder (the standard library, glm, Bullet...).
struct Include {
  std::string file;
  int line = 0;
  std::string written;  // as it stands between the quotes or brackets
  bool angled = false;  // <name> rather than "name"
  std::string target;
};

// Every #include of every C++ file under root/<folder> for each folder, in path order. An
// include resolves next to its file first, then under root/src (the project's include path).
std::vector<Include> ScanIncludes(const std::filesystem::path& root, const std::vector<std::string>& folders);

// Who may include what. A rule applies to the files under `files` (all files when empty) but not
// under `except`; their project includes must lie under one of `allowed` (when it is not
// empty) and under none of `forbidden`.
struct LayerRule {
  std::string why;
  std::string files;
  std::string except;
  std::vector<std::string> allowed;
  std::vector<std::string> forbidden;
};

bool Applies(const LayerRule& rule, const std::string& file);

// One line per break: "file:line: #include "name" breaks: why".
std::vector<std::string> Breaks(const std::vector<Include>& includes, const std::vector<LayerRule>& rules);

}  // namespace layers
