#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneBatcher.h"

namespace engine {

class Camera;
class Texture;
class RenderBackend;
class Window;
class World;

// Draws the world last in every frame: every active renderer with a mesh through the main
// camera, then the overlay list, then shows the frame. Built from a World alone it draws
// nothing (headless); give it a GL backend to draw into a window.
class RenderSystem final : public Subsystem {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  explicit RenderSystem(World& world);
  RenderSystem(World& world, std::unique_ptr<RenderBackend> backend);
  ~RenderSystem() override;

  // A renderer that draws into the window through OpenGL; headless when GL cannot start
  // (logged).
  static std::unique_ptr<RenderSystem> ForWindow(World& world, Window& window);

  void Render(World& world) override;

  int targetWidth() const;
  int targetHeight() const;

  // The user interface's quads for this frame; drawn and cleared by Render.
  OverlayDrawList& overlay() { return overlay_; }

  // Saves the next frame as a PNG when it has been drawn (before it is shown), making the
  // file's folder when there is none; the outcome is logged and handed to `done` (empty on
  // success, else the reason). Headless there is no picture: logged as an error.
  using ScreenshotDone = std::function<void(const std::string& error)>;
  void SaveScreenshot(std::filesystem::path file, ScreenshotDone done = {});

  RenderBackend& backend() { return *backend_; }
  bool headless() const { return headless_; }
  const SceneBatcher::Stats& stats() const { return batcher_.stats(); }

  // While false, a frame keeps the renderers' books and clears the overlay but draws and
  // shows nothing (frames run faster than they can be seen); screenshots wait for a drawn one.
  bool drawFrames = true;

  FogSettings fog;
  LightSettings light;
  QualitySettings quality;
  // Whether the camera, where it stands when the frame is drawn, may look straight at inside
  // faces (MeshRenderer::interior): from within the geometry, or through a gap in it within
  // the drawn range (the second argument, DrawnRange). Asked once a frame; unset: no.
  using InteriorCheck = std::function<bool(const Camera&, float drawnRange)>;
  // Sets the check (empty: none). One check serves the world: replacing one whose owner still
  // lives (or that has no owner) is logged as a warning, since one of the two then goes
  // unheard. The check of an owner that is gone is replaced quietly.
  void SetCameraSeesInterior(InteriorCheck check, Ref<Object> owner = nullptr);
  bool HasCameraSeesInterior() const { return static_cast<bool>(cameraSeesInterior_); }
  // The check's answer; no when there is none.
  bool CameraSeesInterior(const Camera& camera, float drawnRange) const;
  // How far the camera sees: to the end of the fog, or to its far plane without fog.
  float DrawnRange(const Camera& camera) const;

 private:
  Camera* FindCamera(World& world) const;
  // The sky picture by its resource name, kept while the name stays.
  const Texture* SkyPicture(const std::string& resource);
  // Empty when the drawn frame is in `file`, else the reason.
  std::string WriteScreenshot(const std::filesystem::path& file);

  World& world_;
  std::unique_ptr<RenderBackend> backend_;
  bool headless_;
  SceneBatcher batcher_;
  OverlayDrawList overlay_;
  struct Screenshot {
    std::filesystem::path file;
    ScreenshotDone done;
  };
  std::vector<Screenshot> screenshots_;
  std::string skyPictureName_;
  std::shared_ptr<Texture> skyPicture_;
  InteriorCheck cameraSeesInterior_;
  // Who gave the check, when someone did: a check whose owner is gone may be replaced quietly.
  bool interiorCheckOwned_ = false;
  Ref<Object> interiorCheckOwner_;
};

}  // namespace engine
