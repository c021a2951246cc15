// Writes the packaged levels into an assets folder as levels/level<N>.xml. Every run gives the
// same bytes, so the committed files can be checked against a fresh run.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "LevelDesign.h"
#include "LevelGrid.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-levels <assets folder>\n";
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "levels";
  try {
    std::filesystem::create_directories(folder);
    for (const orbwander::tools::LevelDesign& design : orbwander::tools::Levels()) {
      const std::string name = "level" + std::to_string(design.number) + ".xml";
      orbwander::VornMapFile::Save(*orbwander::tools::BuildLevel(design), (folder / name).string());
      std::cout << "levels/" << name << "\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "make-levels: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
