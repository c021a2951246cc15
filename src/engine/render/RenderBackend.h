#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

// Where frames go: the GL window, or nowhere (headless runs).
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual std::string_view name() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Drops the backend's copies of batches that no longer exist.
  virtual void Release(const std::vector<std::uint64_t>& batchIds) = 0;
  virtual void Draw(const FrameDescription& frame) = 0;
  // The frame just drawn (before Present), RGBA rows from the top; false when there is none.
  virtual bool ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) = 0;
  virtual void Present() = 0;
};

}  // namespace engine
