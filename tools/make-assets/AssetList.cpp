/*
 * Creates a subfolder below the output root, with any missing parents, and turns a filesystem
 * failure into an exception that names the folder.
 */
#include "AssetList.h"

#include <stdexcept>
#include <system_error>

namespace orbwander::tools {

std::filesystem::path MakeFolder(const std::filesystem::path& root, const std::string& dir) {
  const std::filesystem::path folder = root / dir;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw std::runtime_error("cannot make the folder \"" + folder.string() + "\": " + ec.message());
  return folder;
}

}  // namespace orbwander::tools
