#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"
#include "engine/render/ShaderSource.h"

namespace engine {

class Window;
// Programs, uploaded geometry and textures, the scene's smaller target (GlBackend.cpp).
struct GlBackendState;

// Draws frames through OpenGL 3.3 core into a window (libepoxy resolves the calls).
class GlBackend final : public RenderBackend {
 public:
  // None when the programs cannot be built (logged).
  static std::unique_ptr<GlBackend> Create(Window& window);
  ~GlBackend() override;

  std::string_view name() const override { return "opengl"; }
  int width() const override;
  int height() const override;
  void Release(const std::vector<std::uint64_t>& batchIds) override;
  void Draw(const FrameDescription& frame) override;
  bool ReadPixels(int& width, int& height, std::vector<std::uint8_t>& rgba) override;
  void Present() override;

  // Compiles and links every program in a dialect on the current context; empty on success,
  // else the compiler's log.
  static std::string CheckPrograms(GlslDialect dialect);

  // Buffers and textures held on the GPU (tests check that released batches go).
  std::size_t gpuBatches() const;
  std::size_t gpuMeshes() const;
  std::size_t gpuTextures() const;

 private:
  explicit GlBackend(Window& window);

  Window& window_;
  std::unique_ptr<GlBackendState> state_;
};

}  // namespace engine
