/*
 * Stands in for a window in headless runs: it keeps a size and the item count of the last frame,
 * and nothing reaches a screen.
 */
#pragma once

#include "engine/render/RenderBackend.h"

namespace engine {

// Draws nothing; its target has a fixed size that tests may change.
class NullBackend final : public RenderBackend {
 public:
  NullBackend(int width, int height) : width_(width), height_(height) {}
  std::string_view name() const override { return "null"; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  // Draw keeps no copies of batches, so there is nothing to drop.
  void Release(const std::vector<std::uint64_t>& /*batchIds*/) override {}
  void Draw(const FrameDescription& frame) override { lastItems_ = frame.opaque.size() + frame.transparent.size(); }
  // False makes a screenshot end with the reason "no picture (headless)".
  bool ReadPixels(int&, int&, std::vector<std::uint8_t>&) override { return false; }
  void Present() override {}
  std::size_t lastItems() const { return lastItems_; }

 private:
  int width_;
  int height_;
  std::size_t lastItems_ = 0;
};

}  // namespace engine
