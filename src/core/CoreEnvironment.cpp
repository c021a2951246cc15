/*
 * Finds the data folder and the device's identity, replaces files as a whole, and reads
 * configuration from environment variables. The folder and the identifier each check a
 * process-wide override first, where an empty string means none is set. Results aren't cached, so
 * a new override or variable counts from the next call.
 */
#include "core/CoreEnvironment.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace orbwander {
namespace {
// A static inside a function is built on first use, so it is ready even for code that runs during
// static initialisation.
std::string& DataFolderOverride() {
  static std::string folder;
  return folder;
}
std::string& DeviceIdOverride() {
  static std::string id;
  return id;
}
}  // namespace

std::string CoreEnvironment::DataFolder() {
  if (!DataFolderOverride().empty()) return DataFolderOverride();
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/orbwander";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/orbwander";
  return ".";
}

void CoreEnvironment::SetDataFolder(std::string folder) { DataFolderOverride() = std::move(folder); }

void CoreEnvironment::WriteFileAtomically(const std::string& path, std::string_view bytes) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  std::error_code ec;
  // A failure here isn't checked, since opening the temporary file then fails and throws below.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // The process id keeps two running copies from writing to the same temporary file.
  const fs::path temp = target.string() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes out buffered bytes so that a full disk shows up in the check below, before the old
    // file is replaced.
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      throw std::runtime_error("cannot write " + temp.string());
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw std::runtime_error("cannot replace " + path);
  }
}

std::string CoreEnvironment::DeviceUniqueIdentifier() {
  if (!DeviceIdOverride().empty()) return DeviceIdOverride();
  std::ifstream in("/etc/machine-id");
  std::string id;
  if (in >> id && !id.empty()) return id;
  return "unknown-device";
}

void CoreEnvironment::SetDeviceUniqueIdentifier(std::string id) { DeviceIdOverride() = std::move(id); }

std::string CoreEnvironment::OperatingSystem() {
  utsname u{};
  if (::uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}

std::string CoreEnvironment::ConfigString(std::string_view key, std::string_view fallback) {
  std::string name = "ORBWANDER_";
  // "crypto.private_key" becomes ORBWANDER_CRYPTO_PRIVATE_KEY. The cast is needed because toupper
  // is undefined for negative char values.
  for (char c : key) name += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (const char* value = std::getenv(name.c_str()); value && *value) return value;
  return std::string(fallback);
}

}  // namespace orbwander
