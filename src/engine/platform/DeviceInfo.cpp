/*
 * Produces two strings about the machine: a stable hashed identifier and a readable system
 * description. The identifier comes from the first usable machine-id file, or else from an id kept
 * in a folder, and both go through the same keyed hash before leaving. deviceUniqueIdentifier
 * caches its results behind one mutex, while IdentifierFrom and MachineIdentifier read the files
 * again on each call. The description joins the kernel's name and version to values picked out of
 * os-release text, and is worked out once per process.
 */
#include "engine/platform/DeviceInfo.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/RegularFile.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include <sys/utsname.h>

namespace engine {
namespace {

// Changing it changes every installation's id.
constexpr std::string_view kIdentifierSalt = "orbwander device identifier 1";
constexpr std::string_view kFallbackFile = "device-id";

// Writes the high four bits of each byte first, so 0xa7 becomes "a7" and the result is twice as
// long as the input.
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

// A machine id is 33 bytes; a stored fallback id 33 too.
constexpr std::size_t kMaxIdFileBytes = 4096;

// A missing, refused or blank file gives the same empty string, which MachineIdentifier takes as a
// cue to try the next one.
std::string ReadTrimmed(const std::filesystem::path& file) {
  const FileReadResult read = ReadRegularFile(file, kMaxIdFileBytes);
  return read ? Trim(read.bytes) : std::string();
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
  // SHA-256 fills 32 bytes of the larger buffer, so using `size` rather than the buffer's length
  // gives 64 digits.
  return Hex(digest.data(), size);
}

std::string RandomId() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    Log::Error("device id: no random bytes available");
  }
  return Hex(bytes.data(), bytes.size());
}

// Returns the stored id unhashed, or makes and stores a new one; callers pass it through
// KeyedHash. When the file exists but cannot be read, each call gives a different id, so a caller
// needing a steady one must remember the result.
std::string FallbackId(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kFallbackFile;
  const FileReadResult read = ReadRegularFile(file, kMaxIdFileBytes);
  if (read) {
    // A blank file falls through and is replaced, as if it were missing.
    if (std::string id = Trim(read.bytes); !id.empty()) return id;
  } else if (read.status != FileReadResult::Status::Missing) {
    // Whatever is there is left alone.
    Log::Warning("device id: " + read.error + "; the id will change on the next run");
    return RandomId();
  }
  std::string id = RandomId();
  // A failed write still returns the new id, which serves for this run.
  if (auto written = WriteFileAtomically(file, id + "\n"); !written) {
    Log::Warning("device id: " + written.error + "; the id will change on the next run");
  }
  return id;
}

// os-release values may be quoted, with backslash escapes inside double quotes.
std::string Unquote(std::string_view value) {
  // The length check keeps a lone quote character from matching itself as both opening and closing
  // quote.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    const char quote = value.front();
    value = value.substr(1, value.size() - 2);
    if (quote == '\'') return std::string(value);
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
      // Drops the backslash and keeps the character after it, so \" becomes ". A backslash in last
      // place has nothing to escape and is kept.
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
    // The key has to start the line and be followed directly by '=': looking for "VERSION" does
    // not stop at "VERSION_ID=12". The size test comes first so that the index is in range. The
    // first matching line wins.
    if (trimmed.size() > key.size() && trimmed.compare(0, key.size(), key) == 0 && trimmed[key.size()] == '=') {
      return Trim(Unquote(std::string_view(trimmed).substr(key.size() + 1)));
    }
  }
  return {};
}

}  // namespace

std::string DeviceInfo::IdentifierFrom(const std::vector<std::filesystem::path>& machineIdFiles,
                                       const std::filesystem::path& fallbackFolder) {
  if (auto id = MachineIdentifier(machineIdFiles)) return *id;
  return KeyedHash(FallbackId(fallbackFolder));
}

std::optional<std::string> DeviceInfo::MachineIdentifier(const std::vector<std::filesystem::path>& machineIdFiles) {
  for (const auto& file : machineIdFiles) {
    const std::string id = ReadTrimmed(file);
    // systemd writes "uninitialized" in place of an id until first boot sets one; hashing it would
    // give such machines the same identifier.
    if (!id.empty() && id != "uninitialized") return KeyedHash(id);
  }
  return std::nullopt;
}

namespace {

std::vector<std::filesystem::path> SystemMachineIdFiles() { return {"/etc/machine-id", "/var/lib/dbus/machine-id"}; }

// Everything here is read and written under `mutex`.
struct IdentifierCache {
  std::mutex mutex;
  std::vector<std::filesystem::path> machineIdFiles = SystemMachineIdFiles();
  // Tells "not looked yet" from "looked and found none", which an empty `machine` alone cannot.
  bool looked = false;
  std::optional<std::string> machine;
  std::map<std::filesystem::path, std::string> byFolder;  // without a machine id
};

IdentifierCache& Cache() {
  static IdentifierCache cache;
  return cache;
}

}  // namespace

std::string DeviceInfo::deviceUniqueIdentifier() {
  IdentifierCache& cache = Cache();
  // Held through the file reads and the making of a fallback id, so two threads asking first at
  // the same time cannot each create a different one.
  std::lock_guard lock(cache.mutex);
  if (!cache.looked) {
    cache.machine = MachineIdentifier(cache.machineIdFiles);
    cache.looked = true;
  }
  if (cache.machine) return *cache.machine;
  // The id kept in the data folder the game uses now: each folder is one installation.
  const std::filesystem::path folder = DataFolder::Path();
  auto it = cache.byFolder.find(folder);
  // Remembering the hash per folder keeps the answer steady during the run even when the id could
  // not be saved.
  if (it == cache.byFolder.end()) it = cache.byFolder.emplace(folder, KeyedHash(FallbackId(folder))).first;
  return it->second;
}

void DeviceInfo::SetMachineIdFilesForTesting(std::vector<std::filesystem::path> files) {
  IdentifierCache& cache = Cache();
  std::lock_guard lock(cache.mutex);
  cache.machineIdFiles = files.empty() ? SystemMachineIdFiles() : std::move(files);
  // The results come from the old list of files, so they are dropped along with it and the next
  // request looks again.
  cache.looked = false;
  cache.machine.reset();
  cache.byFolder.clear();
}

std::string DeviceInfo::DescribeSystem(std::string_view kernelName, std::string_view kernelRelease,
                                       std::string_view osReleaseText) {
  // "6.1.0-18-amd64" -> "6.1.0": the build suffix says nothing useful.
  std::string version(kernelRelease.substr(0, kernelRelease.find_first_not_of("0123456789.")));
  while (!version.empty() && version.back() == '.') version.pop_back();
  // A release that does not start with a digit or dot leaves nothing after the cut, so it is used
  // whole.
  if (version.empty()) version = std::string(kernelRelease);

  std::string distribution = OsReleaseValue(osReleaseText, "PRETTY_NAME");
  if (distribution.empty()) {
    // Trim removes the joining space when only one of the two values is present, or both are
    // missing.
    distribution = Trim(OsReleaseValue(osReleaseText, "NAME") + " " + OsReleaseValue(osReleaseText, "VERSION_ID"));
  }
  std::string out;
  for (const std::string& part : {std::string(kernelName), version, distribution}) {
    // Skipping empty parts avoids doubled or trailing spaces when the version or distribution is
    // unknown.
    if (part.empty()) continue;
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

std::string DeviceInfo::operatingSystem() {
  // The static initialiser runs once, even if several threads call together.
  static const std::string description = [] {
    utsname names{};
    std::string name = "Linux";
    std::string release;
    if (::uname(&names) == 0) {
      name = names.sysname;
      release = names.release;
    }
    std::string osRelease;
    // The first file that opens is used, whatever it holds; the second is tried only when the
    // first cannot be opened.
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
