#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

// Packaged resources by path ("levels/level1", "Texture/tile-red", "Object/tetrahedron").
// Files live under the assets folder; object templates are registered in code. A missing
// resource answers none and is logged once per path.
class Resources {
 public:
  using TemplateBuilder = std::function<GameObject*()>;

  // The assets folder: ORBWANDER_ASSETS, else "assets" beside the executable, else where the
  // install puts them (share/orbwander/assets beside bin/), else the source tree's
  // (development builds, unless ORBWANDER_NO_SOURCE_ASSETS is set). The folder may be
  // missing; the program checks at start.
  static const std::filesystem::path& Root();
  static void SetRoot(std::filesystem::path root);

  // The file for a resource path, trying each extension in turn ("" = the path as it is).
  // Paths that climb out of the assets folder are refused.
  static std::optional<std::filesystem::path> FindFile(std::string_view path,
                                                       std::initializer_list<std::string_view> extensions);
  // A text resource (".xml", ".txt" or no extension), or none.
  static std::optional<std::string> LoadText(std::string_view path);

  // Object templates: the builder creates a fresh object tree in the current world.
  static void RegisterTemplate(const std::string& path, TemplateBuilder builder);
  static bool HasTemplate(std::string_view path);
  // Builds the template; its creation callbacks run before this returns. None when unknown.
  static GameObject* Instantiate(std::string_view path);

  // Logs "resource not found" for the path, once.
  static void ReportMissing(std::string_view path);
  static bool IsSafePath(std::string_view path);
};

}  // namespace engine
