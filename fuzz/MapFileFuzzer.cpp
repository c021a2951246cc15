// The map file reader on arbitrary bytes: a file from anywhere must give a map or an
// XmlReadError, never a crash; a map that was read must save and read back unchanged, and
// must build its tile index as VornMap::Load does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "serial/XmlReader.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orbwander;
  std::unique_ptr<VornMap> map;
  try {
    map = VornMapFile::Read(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const XmlReadError&) {
    return 0;
  }
  // Whatever was read can be written, and what is written reads back as the same document.
  const std::string written = VornMapFile::Write(*map);
  const std::string again = VornMapFile::Write(*VornMapFile::Read(written));
  if (again != written) std::abort();
  map->Initialize();
  return 0;
}
