/*
 * Turns the world into one frame: Render syncs the batcher, describes camera, light, fog and sky,
 * lets the batcher collect the visible items, and gives the description to the backend. Waiting
 * screenshots are then written before the frame is presented, and the overlay is emptied for the
 * next one. The frame borrows the overlay's quads and the batcher's geometry, so both must stay
 * untouched until Draw returns. Without a usable camera the overlay is still handed over.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Texture.h"
#include "engine/render/NullBackend.h"
#include "engine/scene/GameObject.h"

namespace engine {

RenderSystem::RenderSystem(World& world)
    : RenderSystem(world, std::make_unique<NullBackend>(kDefaultWidth, kDefaultHeight)) {}

// A null backend falls back to the headless one. headless_ is worked out from backend_, so
// backend_ must stay declared before it in the class.
RenderSystem::RenderSystem(World& world, std::unique_ptr<RenderBackend> backend)
    : world_(world),
      backend_(backend ? std::move(backend) : std::make_unique<NullBackend>(kDefaultWidth, kDefaultHeight)),
      headless_(dynamic_cast<NullBackend*>(backend_.get()) != nullptr),
      batcher_(world) {
  // Renderers go to the first render system that sees them; a second one would draw nothing.
  if (world.FindSubsystem<RenderSystem>()) {
    Log::Warning("renderer: this world already has a render system; add the window's one before anything asks for one");
  }
}

RenderSystem::~RenderSystem() = default;

std::unique_ptr<RenderSystem> RenderSystem::ForWindow(World& world, Window& window) {
  return std::make_unique<RenderSystem>(world, GlBackend::Create(window));
}

int RenderSystem::targetWidth() const { return backend_->width(); }
int RenderSystem::targetHeight() const { return backend_->height(); }

void RenderSystem::SaveScreenshot(std::filesystem::path file, ScreenshotDone done) {
  screenshots_.push_back({std::move(file), std::move(done)});
}

std::string RenderSystem::WriteScreenshot(const std::filesystem::path& file) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  if (!backend_->ReadPixels(w, h, rgba)) return "no picture (headless)";
  // A bare file name has no parent folder, and then there is nothing to create.
  if (const std::filesystem::path folder = file.parent_path(); !folder.empty()) {
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed) return "cannot make the folder \"" + folder.string() + "\": " + failed.message();
  }
  return WritePng(file, w, h, rgba);
}

Camera* RenderSystem::FindCamera(World& world) const {
  for (GameObject* object : world.FindAllWithTag("MainCamera")) {
    if (!object->activeInHierarchy()) continue;
    // An inactive or disabled camera is passed over, so a second tagged one can take its place.
    if (auto* camera = object->GetComponent<Camera>(); camera && camera->enabled) return camera;
  }
  return nullptr;
}

const Texture* RenderSystem::SkyPicture(const std::string& resource) {
  // An empty name leaves the kept picture alone, so switching back to it needs no new load.
  if (resource.empty()) return nullptr;
  if (resource != skyPictureName_) {
    skyPictureName_ = resource;
    skyPicture_ = Texture::Load(resource);  // a missing one is logged once and stays missing
  }
  return skyPicture_.get();
}

void RenderSystem::SetCameraSeesInterior(InteriorCheck check, Ref<Object> owner) {
  // A check given without an owner counts as live for good; one with an owner only while that
  // owner is alive.
  const bool replacesLiveCheck = cameraSeesInterior_ && (!interiorCheckOwned_ || interiorCheckOwner_.alive());
  const bool sameOwner = owner && owner == interiorCheckOwner_;
  if (check && replacesLiveCheck && !sameOwner) {
    Log::Warning("renderer: a second check of whether the camera sees inside faces replaces the first");
  }
  cameraSeesInterior_ = std::move(check);
  interiorCheckOwned_ = cameraSeesInterior_ && owner;
  interiorCheckOwner_ = interiorCheckOwned_ ? std::move(owner) : nullptr;
}

bool RenderSystem::CameraSeesInterior(const Camera& camera, float drawnRange) const {
  return cameraSeesInterior_ && cameraSeesInterior_(camera, drawnRange);
}

float RenderSystem::DrawnRange(const Camera& camera) const {
  // With fog ending at 48 and a far plane of 200 the range is 48; fog whose end is not past its
  // start is ignored.
  return fog.enabled && fog.end > fog.start ? std::min(fog.end, camera.farClipPlane) : camera.farClipPlane;
}

void RenderSystem::Render(World& world) {
  batcher_.Sync();
  if (!drawFrames) {
    // Sync may have replaced batches even though nothing is drawn; their ids are passed on so that
    // the backend's copies do not pile up.
    backend_->Release(batcher_.TakeReleased());
    overlay_.Clear();
    return;
  }
  FrameDescription frame;
  frame.width = backend_->width();
  frame.height = backend_->height();
  frame.fog = fog;
  frame.light = light;
  frame.quality = quality;
  // A zero direction cannot be normalised and becomes straight down.
  frame.light.direction = glm::length(light.direction) > 0 ? glm::normalize(light.direction) : Vector3(0, -1, 0);
  if (Camera* camera = FindCamera(world)) {
    frame.hasCamera = true;
    frame.view = camera->worldToCameraMatrix();
    frame.cameraPosition = camera->transform().position();
    frame.sky = camera->sky;
    frame.skyPicture = SkyPicture(frame.sky.picture);
    const float reach = DrawnRange(*camera);
    // Past the fog's end every pixel is the fog colour: clipping there saves shading them.
    frame.projection = camera->ProjectionMatrixTo(reach);
    const bool seesInterior = CameraSeesInterior(*camera, reach);
    // A zero direction tells the batcher that the view is in perspective.
    batcher_.Collect(frame.projection * frame.view, frame.cameraPosition, reach, frame,
                     camera->orthographic ? camera->transform().forward() : Vector3(0), seesInterior);
  }
  frame.overlay = &overlay_.quads();
  backend_->Release(batcher_.TakeReleased());
  backend_->Draw(frame);

  // Taken first: a `done` may ask for another screenshot, which then waits for the next frame.
  std::vector<Screenshot> shots = std::move(screenshots_);
  screenshots_.clear();
  for (const Screenshot& shot : shots) {
    // Read before Present, since the backend offers the frame just drawn only until then.
    const std::string error = WriteScreenshot(shot.file);
    if (error.empty()) {
      Log::Info("screenshot saved to \"" + shot.file.string() + "\"");
    } else {
      Log::Error("screenshot \"" + shot.file.string() + "\" not saved: " + error);
    }
    if (shot.done) shot.done(error);
  }
  backend_->Present();
  overlay_.Clear();
}

}  // namespace engine
