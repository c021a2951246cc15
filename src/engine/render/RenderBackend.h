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
  void Release(const std::vector<std::uint64_t>& /*batchIds*/) override {}
  void Draw(const FrameDescription& frame) override { lastItems_ = frame.opaque.size() + frame.transparent.size(); }
  bool ReadPixels(int&, int&, std::vector<std::uint8_t>&) override { return false; }
  void Present() override {}
  std::size_t lastItems() const { return lastItems_; }

 private:
  int width_;
  int height_;
  std::size_t lastItems_ = 0;
};

}  // namespace engine
