// Writes the game's textures, pictures, sounds and icon into an assets folder. Every run gives the
// same bytes, so the committed files can be checked against a fresh run.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "AppIcon.h"
#include "AssetList.h"
#include "GuiPictures.h"
#include "SkyPicture.h"
#include "SoundEffects.h"
#include "TerrainTextures.h"

int main(int argc, char** argv) {
  // An option is never a folder: "make-assets --help" once filled a folder named "--help".
  if (argc != 2 || argv[1][0] == '-') {
    std::cerr << "usage: make-assets <assets folder>\n";
    return argc == 2 && std::string_view(argv[1]) == "--help" ? 0 : 2;
  }
  const std::filesystem::path root = argv[1];
  orbwander::tools::AssetList written;
  try {
    orbwander::tools::WriteTerrainTextures(root, written);
    orbwander::tools::WriteSkyPicture(root, written);
    orbwander::tools::WriteGuiPictures(root, written);
    orbwander::tools::WriteSoundEffects(root, written);
    orbwander::tools::WriteAppIcon(root, written);
  } catch (const std::exception& e) {
    std::cerr << "make-assets: " << e.what() << "\n";
    return 1;
  }
  for (const auto& file : written) std::cout << file << "\n";
  return 0;
}
