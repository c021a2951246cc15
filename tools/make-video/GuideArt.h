#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "Picture.h"

namespace orbwander::tools {

// The packaged pictures the guide is drawn with, read from an assets folder by resource
// path ("GUI/pause", "Texture/marble"). Tile and wall textures are held at the size they are
// seen at on the board.
class GuideArt {
 public:
  // Throws std::runtime_error naming the first picture that cannot be read.
  explicit GuideArt(const std::filesystem::path& assets);
  const Picture& operator[](const std::string& path) const;

 private:
  std::map<std::string, Picture> pictures_;
};

}  // namespace orbwander::tools
