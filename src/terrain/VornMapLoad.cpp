/*
 * Loads a level file into a map that is ready for use, or returns null. The file's bytes are read
 * whole, parsed and checked against the level limits, and only then is the map initialized. A
 * missing file gives null silently; any other failure is turned into one log line and a short
 * pause before null is returned, so callers see no exception from a bad file.
 */
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include "serial/XmlReader.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapFile.h"

namespace orbwander {

namespace {

constexpr std::chrono::milliseconds kFailurePause{10};
constexpr std::size_t kReadChunk = 1 << 16;

}  // namespace

std::unique_ptr<VornMap> VornMap::Load(const std::string& filename) { return Load(filename, std::cout); }

std::unique_ptr<VornMap> VornMap::Load(const std::string& filename, std::ostream& log) {
  std::string reason;
  try {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(filename, error);
    // These two errors mean that nothing exists at the path, so they go on to the quiet null
    // below. Others, such as a denied permission, are reported as failures.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
      throw XmlReadError("the file cannot be looked at: " + error.message());
    }
    if (!std::filesystem::exists(status)) return nullptr;
    // Refuses folders, and also pipes, on which a read could wait forever.
    if (!std::filesystem::is_regular_file(status)) throw XmlReadError("it is not a regular file");
    std::string bytes;
    {
      std::ifstream in(filename, std::ios::binary);
      if (!in) throw XmlReadError("the file cannot be opened");
      // Whole chunks, not a character at a time; the size is only a hint, as the file
      // may change while it is read.
      std::error_code sizeError;
      const std::uintmax_t size = std::filesystem::file_size(filename, sizeError);
      if (!sizeError && size < bytes.max_size()) bytes.reserve(static_cast<std::size_t>(size));
      std::vector<char> chunk(kReadChunk);
      // The last read usually comes up short and fails, yet its bytes count: 70000 bytes arrive as
      // 65536 and then 4464, and a third read with nothing ends the loop.
      while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
      }
      // Reaching the end also sets the fail bit, so only the bad bit tells a real read error
      // apart.
      if (in.bad()) throw XmlReadError("the file cannot be read");
    }
    std::unique_ptr<VornMap> map = VornMapFile::ReadLevel(bytes);
    // ReadLevel does not initialize the map, and its limits look at the stored lists, so this
    // comes after the check.
    map->Initialize();
    return map;
  } catch (const std::exception& error) {
    reason = error.what();
  } catch (...) {
    reason = "unknown error";
  }
  try {
    log << "Cannot load map file \"" << filename << "\": " << reason << std::endl;
  } catch (...) {
    // A log that fails must not turn a failed load into a crash.
  }
  // Blocks the calling thread, but only after a failure; a missing file has already returned.
  std::this_thread::sleep_for(kFailurePause);
  return nullptr;
}

std::string VornMap::GetXml(const VornMap& vornmap) { return VornMapFile::Write(vornmap, XmlStyle::Indented); }

}  // namespace orbwander
