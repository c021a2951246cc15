/*
 * Loads a fixed list of pictures up front and hands them out by path. Each path serves both as the
 * file name below the assets folder, with ".png" added, and as the key for lookup, so a picture
 * must be in the list before other code can ask for it.
 */
#include "GuideArt.h"

#include <stdexcept>

namespace orbwander::tools {
namespace {

const char* const kPictures[] = {
    "Texture/tile-red",
    "Texture/tile-grey",
    "Texture/tile-orange",
    "Texture/tile-white",
    "Texture/wall-white",
    "Texture/wall-bluelight",
    "Texture/wall-yellow",
    "Texture/marble",
    "GUI/keyboard",
    "GUI/mouse",
    "GUI/touch",
    "GUI/accel",
    "GUI/pause",
    "GUI/play",
    "GUI/target",
    "GUI/level-up",
    "GUI/level-down",
    "GUI/smooth",
    "GUI/TouchRightSelect",
    "GUI/TouchRightUnselect",
    "GUI/MouseLeftButton",
    "GUI/MouseRightButton",
    "GUI/next",
    "GUI/tilt",
};

// Tile and wall textures cover about 40 pixels on the board: they are kept a quarter of their size.
constexpr int kTerrainReduction = 4;

// The marble lies among the textures but is kept at full size, as the title draws it larger than
// the board does.
bool IsTerrain(const std::string& path) { return path.starts_with("Texture/") && path != "Texture/marble"; }

}  // namespace

GuideArt::GuideArt(const std::filesystem::path& assets) {
  for (const char* path : kPictures) {
    Picture picture = Picture::Load(assets / (std::string(path) + ".png"));
    pictures_.emplace(path, IsTerrain(path) ? picture.Reduced(kTerrainReduction) : std::move(picture));
  }
}

const Picture& GuideArt::operator[](const std::string& path) const {
  const auto found = pictures_.find(path);
  // A path outside the list is a mistake in the program, not a missing file, hence logic_error.
  if (found == pictures_.end()) throw std::logic_error("the guide has no picture \"" + path + "\"");
  return found->second;
}

}  // namespace orbwander::tools
