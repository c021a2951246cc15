// The map file reader on arbitrary bytes: a file from anywhere must give a map or an
// XmlReadError, never a crash; a map that was read must save and read back unchanged, and
// must build its tile index as VornMap::Load does. Whatever the quick scanner takes, the full
// reader takes too and reads the same (so XML that is not well-formed is refused either way);
// a file read as a level holds nothing outside what a level may, and saved it reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "serial/XmlReader.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapDocumentReader.h"
#include "terrain/VornMapFile.h"
#include "terrain/VornMapLimits.h"
#include "terrain/VornMapScanner.h"

namespace {

using orbwander::VornMap;
using orbwander::VornMapLimits;

bool WithinLimits(const VornMap& map) {
  if (!VornMapLimits::CoordinateFits(map.startx) || !VornMapLimits::CoordinateFits(map.startz)) return false;
  if (map.tiles->size() > VornMapLimits::kTiles) return false;
  for (const auto& tile : *map.tiles) {
    if (!VornMapLimits::TileFits(*tile)) return false;
  }
  for (const auto& target : *map.initialVornTarget) {
    if (!VornMapLimits::CoordinateFits(target->x) || !VornMapLimits::CoordinateFits(target->z)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orbwander;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  if (const std::unique_ptr<VornMap> quick = VornMapScanner::Read(bytes)) {
    std::unique_ptr<VornMap> full;
    try {
      full = VornMapDocumentReader::Read(bytes);
    } catch (const XmlReadError&) {
      std::abort();  // the scanner took what XML, or the reader, refuses
    }
    if (VornMapFile::Write(*quick) != VornMapFile::Write(*full)) std::abort();
  }

  std::unique_ptr<VornMap> map;
  try {
    map = VornMapFile::Read(bytes);
  } catch (const XmlReadError&) {
    return 0;
  }
  // Whatever was read can be written, and what is written reads back as the same document.
  const std::string written = VornMapFile::Write(*map);
  const std::string again = VornMapFile::Write(*VornMapFile::Read(written));
  if (again != written) std::abort();

  // As a level: taken exactly when within the limits, and then saved it loads again.
  bool level = true;
  try {
    VornMapFile::ReadLevel(bytes);
  } catch (const XmlReadError&) {
    level = false;
  }
  if (level != WithinLimits(*map)) std::abort();
  if (level) {
    try {
      VornMapFile::ReadLevel(written);
    } catch (const XmlReadError&) {
      std::abort();
    }
  }
  map->Initialize();
  return 0;
}
