#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter;
class MeshRenderer;
class Shader;
class Transform;
class World;

// Keeps the world's renderers sorted into chunks of tiles and merges the static ones that
// share a material into one batch per chunk. Only chunks whose members changed (mesh,
// transform, material, enabled, activity) are rebuilt. A renderer that keeps changing after
// it was placed (the marble, a fading wall) is drawn on its own until it has been still for
// kSettleFrames frames. A frame looks only at the renderers that said they may have changed
// (moved, material asked for, switched, mesh replaced) and at the few that cannot say so; all
// of them only when an object was (de)activated or a mesh edited. A batcher that goes leaves
// its renderers to the next one.
class SceneBatcher {
 public:
  static constexpr float kChunkSize = 8.0f;  // in tiles (world units), along x and z
  static constexpr std::uint64_t kSettleFrames = 30;

  struct Stats {
    std::size_t chunks = 0;         // chunks with members
    std::size_t chunksRebuilt = 0;  // in the last Sync
    std::uint64_t totalRebuilds = 0;
    std::size_t batches = 0;          // material groups over all chunks
    std::size_t looseRenderers = 0;   // drawn one by one
    std::size_t culledChunks = 0;     // in the last Collect
    std::size_t drawItems = 0;        // in the last Collect
    std::size_t trianglesDrawn = 0;   // in the last Collect, after dropping ranges facing away
    std::size_t interiorLeftOut = 0;  // inside-face items the last Collect did not draw
  };

  explicit SceneBatcher(World& world);
  ~SceneBatcher();
  SceneBatcher(const SceneBatcher&) = delete;
  SceneBatcher& operator=(const SceneBatcher&) = delete;

  // Brings the chunks up to date with the renderers.
  void Sync();
  // Adds what the camera sees (within maxDistance of cameraPosition) to the frame's lists;
  // transparent items back to front.
  // An orthographic camera passes its view direction; a perspective one none (zero).
  // Inside faces (MeshRenderer::interior) are kept only where a see-through item covers the
  // screen, and drawn only there, unless the camera sees inside (seesInterior).
  void Collect(const Matrix4& clipFromWorld, const Vector3& cameraPosition, float maxDistance, FrameDescription& frame,
               const Vector3& orthographicDirection = Vector3(0), bool seesInterior = false);
  // Batch geometry that no longer exists (backends drop their copies).
  std::vector<std::uint64_t> TakeReleased();

  const Stats& stats() const { return stats_; }

  // A renderer whose material, enabled switch or mesh object may have changed: looked at in
  // the next Sync (the others only when something the whole world shares changed).
  void Suspect(int record);
  // Called by a renderer or a filter that is going away.
  void Forget(MeshRenderer& renderer);
  void FilterGone(MeshFilter& filter);
  // Takes a renderer off the list of those no batcher tracks yet.
  static void Unlist(MeshRenderer& renderer);

 private:
  struct MaterialState {
    const Shader* shader = nullptr;
    std::shared_ptr<Texture> texture;
    Vector4 color{1, 1, 1, 1};
    bool interior = false;  // the renderer's, grouped apart so a frame can leave them out
  };
  enum class Placement { None, Chunk, Loose };
  // One per renderer: what it was drawn with, so that a change shows as a difference, and how
  // its changes become known. A Sync may compare every record, so where the renderer is drawn
  // is kept apart (placed_, same index): a walk over the records then reads two cache lines a
  // renderer.
  struct alignas(64) Record {
    MeshRenderer* renderer = nullptr;  // none: a free record
    Transform* transform = nullptr;
    MeshFilter* filter = nullptr;
    std::shared_ptr<Mesh> mesh;  // held, so that its address is not reused while compared
    std::uint64_t meshVersion = 0;
    std::uint64_t transformVersion = 0;
    MaterialState material;
    bool enabled = false;
    bool active = false;
    bool placedOnce = false;
    bool filterWatched = false;    // the filter tells us when it goes; else placed_'s filterRef does
    bool sharedTransform = false;  // another record watches the transform: checked every frame
    bool moved = false;            // its transform was listed as moved this frame
    bool suspect = false;          // on the list of those to check in the next Sync
    bool everySync = false;        // on the list of those checked in every Sync
    std::uint64_t checkedIn = 0;   // the Sync that last checked it

    // Nothing tells of some of its changes: it is checked in every Sync.
    bool Untold() const { return !filter || !filterWatched || sharedTransform; }
  };
  static_assert(sizeof(Record) <= 128, "a record's compared part fits in two cache lines");
  // Where a record's renderer is drawn, the geometry's bounds there, and what the change check
  // seldom needs.
  struct Placed {
    Ref<MeshFilter> filterRef;  // a filter shared with another renderer
    bool meshValid = false;
    Placement placement = Placement::None;
    std::int64_t chunk = 0;
    int slot = -1;  // index in the chunk's members or in the loose list
    std::uint64_t lastChange = 0;
    Bounds localBounds;
    Bounds bounds;  // world space
    Matrix4 model{1.0f};
  };
  // What changed for every renderer since the last Sync.
  struct SharedChanges {
    bool activation = false;
    bool meshes = false;
  };
  struct Group {
    MaterialState material;
    BatchGeometry geometry;
    Bounds bounds;
  };
  struct Chunk {
    std::vector<int> members;
    std::vector<Group> groups;
    Bounds bounds;
    bool dirty = false;
  };

  void Adopt(MeshRenderer& renderer);
  // Compares the record with its renderer (once per Sync) and takes what changed.
  void CheckForChanges(std::size_t index, SharedChanges changes);
  bool MatchesRenderer(std::size_t index, SharedChanges changes) const;
  // Takes the renderer's mesh, transform, material and switches, and places it anew.
  void TakeRendererState(int index, bool activationChanged);
  void FindFilter(int index);
  void CheckInEverySyncIfUntold(int index);
  void Place(int index, Placement where);
  void Unplace(int index);
  void MarkDirty(std::int64_t key, Chunk& chunk);
  void Rebuild(Chunk& chunk);
  static bool SameMaterial(const MaterialState& a, const MaterialState& b);
  void AddItem(const MaterialState& material, const BatchGeometry* batch, std::uint8_t ranges, const Mesh* mesh,
               const Matrix4& model, const Bounds& bounds, const Vector3& eye, const Matrix4& clipFromWorld,
               FrameDescription& frame);
  void KeepInteriorWhereSeen(FrameDescription& frame);

  World& world_;
  std::vector<Record> records_;
  std::vector<Placed> placed_;  // one per record
  std::vector<int> freeRecords_;
  std::vector<int> suspects_;
  std::vector<int> everySync_;
  std::unordered_map<std::int64_t, Chunk> chunks_;
  std::vector<std::int64_t> dirtyChunks_;
  std::vector<int> loose_;
  std::vector<std::uint64_t> released_;
  std::uint64_t frame_ = 0;
  std::uint64_t lastActivation_ = 0;
  std::uint64_t lastMeshVersion_ = 0;
  std::uint64_t nextGeometryId_ = 1;
  Stats stats_;
};

}  // namespace engine
