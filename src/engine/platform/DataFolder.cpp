#include "engine/platform/DataFolder.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <mutex>
#include <set>

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::filesystem::path override;
  std::set<std::filesystem::path> reported;  // folders that could not be made
};

State& Shared() {
  static State state;
  return state;
}

}  // namespace

std::filesystem::path DataFolder::DefaultPath() {
  // The XDG rules ignore relative paths.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / "orbwander";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "orbwander";
  }
  return std::filesystem::path(".local") / "share" / "orbwander";
}

void DataFolder::SetOverride(const std::filesystem::path& folder) {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  state.override = folder;
}

std::filesystem::path DataFolder::Path() {
  State& state = Shared();
  std::lock_guard lock(state.mutex);
  const std::filesystem::path folder = state.override.empty() ? DefaultPath() : state.override;
  // Made again if it went away during the run; a failure is reported once per folder.
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if ((ec || !std::filesystem::is_directory(folder, ec)) && state.reported.insert(folder).second) {
      Log::Error("data folder " + folder.string() +
                 " cannot be created: " + (ec ? ec.message() : std::string("not a folder")));
    }
  }
  return folder;
}

}  // namespace engine
