#include "engine/platform/DeviceInfo.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <fstream>
#include <sstream>

#include <sys/utsname.h>

namespace engine {
namespace {

// Changing it changes every installation's id.
constexpr std::string_view kIdentifierSalt = "orbwander device identifier 1";
constexpr std::string_view kFallbackFile = "device-id";

std::string Hex(const unsigned char* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0f];
  }
  return out;
}

std::string Trim(std::string_view text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  const auto end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(begin, end - begin + 1));
}

std::string ReadTrimmed(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return Trim(text.str());
}

// The machine id is the key, the salt the message: the id cannot be recovered and no other
// application's derived id matches ours.
std::string KeyedHash(const std::string& id) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), id.data(), static_cast<int>(id.size()),
            reinterpret_cast<const unsigned char*>(kIdentifierSalt.data()), kIdentifierSalt.size(), digest.data(),
            &size)) {
    Log::Error("device id: hashing failed");
    return std::string(64, '0');
  }
  return Hex(digest.data(), size);
}

std::string RandomId() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    Log::Error("device id: no random bytes available");
  }
  return Hex(bytes.data(), bytes.size());
}

std::string FallbackId(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kFallbackFile;
  std::string id = ReadTrimmed(file);
  if (!id.empty()) return id;
  id = RandomId();
  if (auto written = WriteFileAtomically(file, id + "\n"); !written) {
    Log::Warning("device id: " + written.error + "; the id will change on the next run");
  }
  return id;
}

// os-release values may be quoted, with backslash escapes inside double quotes.
std::string Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    const char quote = value.front();
    value = value.substr(1, value.size() - 2);
    if (quote == '\'') return std::string(value);
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '\\' && i + 1 < value.size()) ++i;
      out += value[i];
    }
    return out;
  }
  return std::string(value);
}

std::string OsReleaseValue(std::string_view text, std::string_view key) {
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    const std::string trimmed = Trim(line);
    if (trimmed.size() > key.size() && trimmed.compare(0, key.size(), key) == 0 && trimmed[key.size()] == '=') {
      return Trim(Unquote(std::string_view(trimmed).substr(key.size() + 1)));
    }
  }
  return {};
}

}  // namespace

std::string DeviceInfo::IdentifierFrom(const std::vector<std::filesystem::path>& machineIdFiles,
                                       const std::filesystem::path& fallbackFolder) {
  for (const auto& file : machineIdFiles) {
    const std::string id = ReadTrimmed(file);
    if (!id.empty() && id != "uninitialized") return KeyedHash(id);
  }
  return KeyedHash(FallbackId(fallbackFolder));
}

std::string DeviceInfo::deviceUniqueIdentifier() {
  static const std::string id =
      IdentifierFrom({"/etc/machine-id", "/var/lib/dbus/machine-id"}, DataFolder::Path());
  return id;
}

std::string DeviceInfo::DescribeSystem(std::string_view kernelName, std::string_view kernelRelease,
                                       std::string_view osReleaseText) {
  // "6.1.0-18-amd64" -> "6.1.0": the build suffix says nothing useful.
  std::string version(kernelRelease.substr(0, kernelRelease.find_first_not_of("0123456789.")));
  while (!version.empty() && version.back() == '.') version.pop_back();
  if (version.empty()) version = std::string(kernelRelease);

  std::string distribution = OsReleaseValue(osReleaseText, "PRETTY_NAME");
  if (distribution.empty()) {
    distribution = Trim(OsReleaseValue(osReleaseText, "NAME") + " " + OsReleaseValue(osReleaseText, "VERSION_ID"));
  }
  std::string out;
  for (const std::string& part : {std::string(kernelName), version, distribution}) {
    if (part.empty()) continue;
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

std::string DeviceInfo::operatingSystem() {
  static const std::string description = [] {
    utsname names{};
    std::string name = "Linux";
    std::string release;
    if (::uname(&names) == 0) {
      name = names.sysname;
      release = names.release;
    }
    std::string osRelease;
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
      std::ifstream in(file, std::ios::binary);
      if (!in) continue;
      std::ostringstream text;
      text << in.rdbuf();
      osRelease = text.str();
      break;
    }
    return DescribeSystem(name, release, osRelease);
  }();
  return description;
}

}  // namespace engine
