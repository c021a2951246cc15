/*
 * Checks the pixel buffer and passes it to stb_image_write, turning a failure into a reason.
 */
#include "engine/render/PngWriter.h"

#include <stb/stb_image_write.h>

namespace engine {

std::string WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
  // Four bytes a pixel: 2 by 3 needs exactly 24.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return "no picture to write";
  }
  if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
    return "cannot write \"" + file.string() + "\"";
  }
  return {};
}

}  // namespace engine
