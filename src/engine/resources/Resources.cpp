#include "engine/resources/Resources.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct State {
  std::mutex mutex;
  std::optional<fs::path> root;
  std::map<std::string, Resources::TemplateBuilder, std::less<>> templates;
  std::set<std::string, std::less<>> reported;
};

State& Shared() {
  static State state;
  return state;
}

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

// The source tree's assets stand in for installed ones in a development build. A packaged
// build leaves them out, and ORBWANDER_NO_SOURCE_ASSETS turns them off at run time, so an
// installed copy that lacks its assets fails instead of quietly playing from the sources.
std::optional<fs::path> SourceAssets() {
#ifdef ORBWANDER_SOURCE_ASSETS
  if (const char* off = std::getenv("ORBWANDER_NO_SOURCE_ASSETS"); off && *off && std::string_view(off) != "0") {
    return std::nullopt;
  }
  return fs::path(ORBWANDER_SOURCE_ASSETS);
#else
  return std::nullopt;
#endif
}

fs::path DiscoverRoot() {
  if (const char* env = std::getenv("ORBWANDER_ASSETS"); env && *env) return env;
  std::error_code ec;
  const fs::path exeDir = ExecutableDir();
  const fs::path installed = exeDir / ORBWANDER_INSTALLED_ASSETS;
  if (!exeDir.empty()) {
    for (const fs::path& candidate : {exeDir / "assets", installed}) {
      if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec);
    }
  }
  if (auto source = SourceAssets()) return *source;
  // Where an installed copy keeps them: a missing folder is reported by that name.
  return exeDir.empty() ? fs::path("assets") : installed.lexically_normal();
}

}  // namespace

const fs::path& Resources::Root() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  if (!s.root) s.root = DiscoverRoot();
  return *s.root;
}

void Resources::SetRoot(fs::path root) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.root = std::move(root);
  s.reported.clear();
}

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos) {
    return false;
  }
  // No ".." segment: a name from a level file must not reach outside the assets folder.
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

void Resources::ReportMissing(std::string_view path) {
  State& s = Shared();
  {
    std::lock_guard lock(s.mutex);
    if (!s.reported.emplace(path).second) return;
  }
  // The name may come from a level file (a texture name): quoted, not copied whole.
  Log::Warning("resource not found: \"" + Log::Excerpt(path, 120) + "\"");
}

std::optional<fs::path> Resources::FindFile(std::string_view path, std::initializer_list<std::string_view> extensions) {
  if (!IsSafePath(path)) {
    ReportMissing(path);
    return std::nullopt;
  }
  const fs::path base = Root() / fs::path(std::string(path));
  std::error_code ec;
  for (std::string_view ext : extensions) {
    fs::path candidate = base;
    candidate += std::string(ext);
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto file = FindFile(path, {".xml", ".txt", ""});
  if (!file) {
    ReportMissing(path);
    return std::nullopt;
  }
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    ReportMissing(path);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.templates[path] = std::move(builder);
}

bool Resources::HasTemplate(std::string_view path) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return s.templates.find(path) != s.templates.end();
}

GameObject* Resources::Instantiate(std::string_view path) {
  TemplateBuilder builder;
  {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    auto it = s.templates.find(path);
    if (it != s.templates.end()) builder = it->second;
  }
  if (!builder) {
    ReportMissing(path);
    return nullptr;
  }
  World& world = World::Current();
  world.BeginCreationBatch();
  GameObject* root = nullptr;
  try {
    root = builder();
  } catch (const std::exception& e) {
    Log::Error("template \"" + std::string(path) + "\" failed to build: " + e.what());
  }
  world.EndCreationBatch();
  return root;
}

}  // namespace engine
