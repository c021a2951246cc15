/*
 * Merges the meshes of still renderers into batches, one per chunk of ground and material, and
 * picks what each frame draws. Sync comes first: it adopts waiting renderers, checks those that
 * may have changed and rebuilds the chunks marked dirty. A renderer that moves or is edited after
 * its first placement is drawn alone until it has kept still for kSettleFrames. Collect then culls
 * and fills the frame with items that point into these batches and meshes. records_ and placed_
 * are parallel: one index names a renderer in both.
 */
#include "engine/render/SceneBatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

// Floor keeps the cells on both sides of zero apart: half a chunk below zero is cell -1, not 0. cx
// fills the upper 32 bits and cz the lower, so 2 and -1 give 0x2ffffffff; without the mask a
// negative cz would flip the upper half. Height is left out, so a chunk is a column.
std::int64_t ChunkKey(const Vector3& p) {
  const auto cx = static_cast<std::int64_t>(std::floor(p.x / SceneBatcher::kChunkSize));
  const auto cz = static_cast<std::int64_t>(std::floor(p.z / SceneBatcher::kChunkSize));
  return (cx << 32) ^ (cz & 0xffffffff);
}

// Measured from the vertices and not taken from mesh.bounds(), which stays as it was when vertices
// are set without RecalculateBounds. An empty mesh gives a point at the origin.
Bounds LocalBounds(const Mesh& mesh) {
  Bounds b;
  if (mesh.vertices().empty()) return b;
  Vector3 lo = mesh.vertices().front(), hi = lo;
  for (const Vector3& v : mesh.vertices()) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  b.center = (lo + hi) * 0.5f;
  b.extents = (hi - lo) * 0.5f;
  return b;
}

// Gives the axis-aligned box round the turned box. Absolute values keep opposite signs from
// cancelling: a cube with extents of 1, turned 45 degrees about y, gets x and z extents of about
// 1.41 while y stays 1.
Bounds Transformed(const Bounds& local, const Matrix4& m) {
  Bounds b;
  b.center = Vector3(m * Vector4(local.center, 1));
  const glm::mat3 a(m);
  for (int i = 0; i < 3; ++i) {
    b.extents[i] =
        std::abs(a[0][i]) * local.extents.x + std::abs(a[1][i]) * local.extents.y + std::abs(a[2][i]) * local.extents.z;
  }
  return b;
}

Bounds Union(const Bounds& a, const Bounds& b) {
  const Vector3 lo = glm::min(a.min(), b.min()), hi = glm::max(a.max(), b.max());
  return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Indices that point past the vertices (vertices replaced after the triangles) draw nothing.
bool IndicesValid(const Mesh& mesh) {
  const auto count = static_cast<std::int32_t>(mesh.vertices().size());
  return std::all_of(mesh.triangles().begin(), mesh.triangles().end(),
                     [count](std::int32_t i) { return i >= 0 && i < count; });
}

bool IsIdentity(const Matrix4& m) { return m == Matrix4(1.0f); }

}  // namespace

SceneBatcher::SceneBatcher(World& world) : world_(world) {}

SceneBatcher::~SceneBatcher() {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    Record& r = records_[i];
    if (r.filterWatched && r.filter) r.filter->watcher_ = nullptr;
    if (r.transform && r.transform->watchTag() == static_cast<int>(i)) r.transform->SetWatchTag(-1);
    if (r.renderer) {
      // The renderer goes back to the world's list. owner_ is cleared first, because
      // WaitForBatcher returns at once for a renderer that has one.
      r.renderer->owner_ = nullptr;
      r.renderer->record_ = -1;
      r.renderer->WaitForBatcher();
    }
  }
}

// Textures are compared by address, not content. Equal states may share one batch, since these
// four values are what AddItem passes on for a whole group.
bool SceneBatcher::SameMaterial(const MaterialState& a, const MaterialState& b) {
  return a.shader == b.shader && a.texture == b.texture && a.color == b.color && a.interior == b.interior;
}

// Moves the last entry into the gap, so no search is needed. When the renderer is itself the last
// entry it briefly gets its own index back, which is why -1 is written at the end.
void SceneBatcher::Unlist(MeshRenderer& renderer) {
  auto& waiting = renderer.gameObject().world().unclaimedRenderers();
  const int index = renderer.unclaimedIndex_;
  if (index < 0 || static_cast<std::size_t>(index) >= waiting.size()) return;
  MeshRenderer* last = waiting.back();
  waiting[static_cast<std::size_t>(index)] = last;
  last->unclaimedIndex_ = index;
  waiting.pop_back();
  renderer.unclaimedIndex_ = -1;
}

namespace {
// The checks below touch four objects per renderer, scattered in memory; asking for them a
// few records ahead keeps the walk over a full level's 25,000 sides from waiting on memory.
void PrefetchObject(const void* p, std::size_t size) {
  const auto* bytes = static_cast<const char*>(p);
  for (std::size_t offset = 0; offset < size; offset += 64) __builtin_prefetch(bytes + offset);
}
constexpr std::size_t kPrefetchAhead = 8;
}  // namespace

void SceneBatcher::Sync() {
  ++frame_;
  stats_.chunksRebuilt = 0;
  std::vector<MeshRenderer*> waiting;
  // The list is taken over whole, so the stored positions no longer mean anything and are reset to
  // -1; otherwise a renderer's destructor would look for itself in the world's new list.
  waiting.swap(world_.unclaimedRenderers());
  for (MeshRenderer* r : waiting) {
    r->unclaimedIndex_ = -1;
    Adopt(*r);
  }

  SharedChanges changes;
  changes.activation = world_.activationVersion() != lastActivation_;
  lastActivation_ = world_.activationVersion();
  // Most frames edit no mesh at all; then no mesh needs to be looked at.
  changes.meshes = Mesh::latestVersion() != lastMeshVersion_;
  lastMeshVersion_ = Mesh::latestVersion();
  // Transforms say when they move: only those records look at theirs.
  for (Transform* t : world_.TakeMovedTransforms()) {
    const int tag = t->watchTag();
    // The tag is only a number, so the record it names must also hold this very transform before
    // it is marked as moved.
    if (tag >= 0 && static_cast<std::size_t>(tag) < records_.size() &&
        records_[static_cast<std::size_t>(tag)].transform == t) {
      records_[static_cast<std::size_t>(tag)].moved = true;
      Suspect(tag);
    }
  }
  // Those that cannot tell of their changes first (a repeat on their list is dropped there).
  std::vector<int> untold;
  // Swapped out so that the loop can refill everySync_ while it reads the old list. An index can
  // be listed twice when its record was freed and taken again; checkedIn exposes the repeat. A
  // record that now reports its own changes loses the flag, so that it can be listed anew later.
  untold.swap(everySync_);
  for (int index : untold) {
    Record& rec = records_[static_cast<std::size_t>(index)];
    const bool stillUntold = rec.renderer && rec.Untold();
    if (!stillUntold || rec.checkedIn == frame_) {
      if (rec.renderer && !stillUntold) rec.everySync = false;
      continue;
    }
    everySync_.push_back(index);
    CheckForChanges(static_cast<std::size_t>(index), changes);
  }
  if (changes.activation || changes.meshes) {
    // Something every renderer may depend on changed: all of them are checked.
    const std::size_t count = records_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (i + kPrefetchAhead < count) {
        const Record& ahead = records_[i + kPrefetchAhead];
        if (ahead.renderer) {
          PrefetchObject(ahead.renderer, sizeof(MeshRenderer));
          if (ahead.moved || ahead.sharedTransform) PrefetchObject(ahead.transform, sizeof(Transform));
          if (ahead.filter) PrefetchObject(ahead.filter, sizeof(MeshFilter));
          if (changes.meshes && ahead.mesh) PrefetchObject(ahead.mesh.get(), sizeof(Mesh));
        }
      }
      CheckForChanges(i, changes);
    }
    // Each live record has been checked by now, which lowered its suspect flag, so the queue can
    // simply be emptied.
    suspects_.clear();
  } else {
    std::vector<int> suspects;
    suspects.swap(suspects_);
    for (int index : suspects) CheckForChanges(static_cast<std::size_t>(index), changes);
  }
  // Renderers that have kept still long enough join their chunk's batch again.
  for (std::size_t i = 0; i < loose_.size();) {
    const int index = loose_[i];
    if (frame_ - placed_[static_cast<std::size_t>(index)].lastChange >= kSettleFrames) {
      // Unplace moves the last loose index into slot i, so i stays put to look at that one next.
      // The chunk marked dirty here is rebuilt further down in the same Sync, so no frame goes
      // without the renderer.
      Unplace(index);
      Place(index, Placement::Chunk);
    } else {
      ++i;
    }
  }
  for (std::int64_t key : dirtyChunks_) {
    auto it = chunks_.find(key);
    if (it == chunks_.end() || !it->second.dirty) continue;
    // An emptied chunk is removed instead of rebuilt; the ids of its batches are noted first,
    // since the backend may still hold copies under them.
    if (it->second.members.empty()) {
      for (Group& g : it->second.groups) released_.push_back(g.geometry.id);
      chunks_.erase(it);
      continue;
    }
    Rebuild(it->second);
  }
  dirtyChunks_.clear();

  stats_.chunks = chunks_.size();
  stats_.looseRenderers = loose_.size();
  stats_.batches = 0;
  for (const auto& [key, chunk] : chunks_) stats_.batches += chunk.groups.size();
}

// Only queues the record; the comparison waits for the next Sync. The flag keeps ten edits in one
// frame down to a single entry.
void SceneBatcher::Suspect(int record) {
  if (record < 0 || static_cast<std::size_t>(record) >= records_.size()) return;
  Record& rec = records_[static_cast<std::size_t>(record)];
  if (!rec.renderer || rec.suspect) return;
  rec.suspect = true;
  suspects_.push_back(record);
}

// Checks a record at most once a frame, however many lists name it. The moved flag may be lowered
// only after MatchesRenderer, which reads it to decide whether the transform needs a look.
void SceneBatcher::CheckForChanges(std::size_t index, SharedChanges changes) {
  Record& rec = records_[index];
  if (!rec.renderer || rec.checkedIn == frame_) return;
  rec.checkedIn = frame_;
  rec.suspect = false;
  const bool unchanged = MatchesRenderer(index, changes);
  rec.moved = false;
  if (!unchanged) TakeRendererState(static_cast<int>(index), changes.activation);
}

// A quick test that skips the memory the flags show to be unchanged. False only means that
// TakeRendererState must look closer: a renderer never placed, or one without a filter, always
// gets that answer.
bool SceneBatcher::MatchesRenderer(std::size_t index, SharedChanges changes) const {
  const Record& rec = records_[index];
  if (!rec.placedOnce || !rec.filter) return false;
  // A watched filter clears the record's pointer when it dies. One that is not watched is known to
  // be alive only through its reference, so that is asked before the pointer is followed.
  if (!rec.filterWatched && !placed_[index].filterRef) return false;
  const Mesh* mesh = rec.filter->mesh_.get();
  // The record holds on to its mesh and texture, so their addresses cannot be reused.
  if (mesh != rec.mesh.get() || (changes.meshes && mesh && mesh->version() != rec.meshVersion)) return false;
  if ((rec.moved || rec.sharedTransform) && rec.transform->version() != rec.transformVersion) return false;
  const MeshRenderer& r = *rec.renderer;
  const Material& m = r.material_;
  if (m.shader() != rec.material.shader || m.mainTexture.get() != rec.material.texture.get() ||
      m.color != rec.material.color) {
    return false;
  }
  if (r.interior_ != rec.material.interior) return false;
  if (r.enabled != rec.enabled) return false;
  return !changes.activation || r.gameObject().activeInHierarchy() == rec.active;
}

void SceneBatcher::CheckInEverySyncIfUntold(int index) {
  Record& rec = records_[static_cast<std::size_t>(index)];
  if (rec.Untold() && !rec.everySync) {
    rec.everySync = true;
    everySync_.push_back(index);
  }
}

// Gives the renderer a record, from the freed ones first, and takes its state at once. Both
// entries are reset so that nothing of an earlier holder survives. With placedOnce not yet set, a
// drawable newcomer goes straight into its chunk.
void SceneBatcher::Adopt(MeshRenderer& renderer) {
  int index;
  if (!freeRecords_.empty()) {
    index = freeRecords_.back();
    freeRecords_.pop_back();
  } else {
    index = static_cast<int>(records_.size());
    records_.emplace_back();
    placed_.emplace_back();
  }
  Record& rec = records_[static_cast<std::size_t>(index)];
  rec = Record{};
  placed_[static_cast<std::size_t>(index)] = Placed{};
  rec.renderer = &renderer;
  rec.transform = &renderer.gameObject().transform();
  rec.active = renderer.gameObject().activeInHierarchy();
  renderer.owner_ = this;
  renderer.record_ = index;
  // From now on its moves are listed; a second renderer on the object checks every frame.
  const int tag = rec.transform->watchTag();
  rec.sharedTransform = tag >= 0 && tag != index && static_cast<std::size_t>(tag) < records_.size() &&
                        records_[static_cast<std::size_t>(tag)].transform == rec.transform;
  if (!rec.sharedTransform) rec.transform->SetWatchTag(index);
  TakeRendererState(index, true);
}

void SceneBatcher::FindFilter(int index) {
  Record& rec = records_[static_cast<std::size_t>(index)];
  Ref<MeshFilter>& filterRef = placed_[static_cast<std::size_t>(index)].filterRef;
  // A known filter is kept: while watched it reports its own end, and otherwise the reference
  // shows that it still lives. Failing that, the object is searched again, which also finds a
  // filter added later.
  if (rec.filter && (rec.filterWatched || filterRef)) return;
  rec.filter = nullptr;
  rec.filterWatched = false;
  filterRef.reset();
  auto* f = rec.renderer->GetComponent<MeshFilter>();
  if (!f) return;
  rec.filter = f;
  if (!f->watcher_) {
    f->watcher_ = this;
    f->watcherRecord_ = index;
    rec.filterWatched = true;
  } else {
    filterRef = f;  // a second renderer on the object: checked by reference instead
  }
}

// Runs inside the filter's destructor. The record keeps its mesh and its place until it is next
// checked; TakeRendererState then finds this filter gone and, without another one, takes the
// renderer out.
void SceneBatcher::FilterGone(MeshFilter& filter) {
  const int index = filter.watcherRecord_;
  if (index < 0 || static_cast<std::size_t>(index) >= records_.size()) return;
  Record& rec = records_[static_cast<std::size_t>(index)];
  if (rec.filter == &filter) {
    rec.filter = nullptr;
    rec.filterWatched = false;
    CheckInEverySyncIfUntold(index);
  }
}

// Compares the record with its renderer, takes it out of its place, copies what changed and places
// it again if it can be drawn. activeInHierarchy is asked only when activation changed somewhere;
// otherwise the recorded answer still holds.
void SceneBatcher::TakeRendererState(int index, bool activationChanged) {
  FindFilter(index);
  CheckInEverySyncIfUntold(index);
  Record& rec = records_[static_cast<std::size_t>(index)];
  Placed& at = placed_[static_cast<std::size_t>(index)];
  MeshRenderer& r = *rec.renderer;
  GameObject& object = r.gameObject();
  MeshFilter* filter = rec.filter;
  Mesh* mesh = filter ? filter->mesh_.get() : nullptr;
  const bool geometryChanged = mesh != rec.mesh.get() || (mesh && mesh->version() != rec.meshVersion);
  const std::uint64_t transformVersion = rec.transform->version();
  const bool moved = transformVersion != rec.transformVersion;
  const Material& m = r.material_;
  const bool materialChanged = m.shader() != rec.material.shader || m.mainTexture != rec.material.texture ||
                               m.color != rec.material.color || r.interior_ != rec.material.interior;
  const bool active = activationChanged ? object.activeInHierarchy() : rec.active;
  const bool enabled = r.enabled;
  if (!geometryChanged && !moved && !materialChanged && active == rec.active && enabled == rec.enabled &&
      rec.placedOnce) {
    return;
  }

  // Out of the old place first: a chunk it belonged to becomes dirty and loses the old geometry at
  // its rebuild, even when the renderer is not placed again below.
  Unplace(index);
  if (geometryChanged) {
    rec.mesh = filter ? filter->mesh_ : nullptr;
    rec.meshVersion = mesh ? mesh->version() : 0;
    at.localBounds = mesh ? LocalBounds(*mesh) : Bounds{};
    at.meshValid = mesh && IndicesValid(*mesh);
    if (mesh && !at.meshValid) {
      Log::Warning("mesh of \"" + object.name() + "\" has triangles past its vertices; not drawn");
    }
  }
  if (moved || geometryChanged) {
    rec.transformVersion = transformVersion;
    at.model = rec.transform->localToWorldMatrix();
    at.bounds = Transformed(at.localBounds, at.model);
  }
  if (materialChanged) rec.material = MaterialState{m.shader(), m.mainTexture, m.color, r.interior_};
  rec.active = active;
  rec.enabled = enabled;

  const bool drawable = active && enabled && at.meshValid && !rec.mesh->triangles().empty();
  if (!drawable) return;
  // A first placement, or a mere switch of enabled or active, goes straight to the chunk. A move
  // or an edit after that goes to the loose list: the old chunk is rebuilt once without the
  // renderer, and further movement costs it no more rebuilds.
  const bool keepsChanging = rec.placedOnce && (moved || materialChanged || geometryChanged);
  rec.placedOnce = true;
  if (keepsChanging) {
    at.lastChange = frame_;
    Place(index, Placement::Loose);
  } else {
    Place(index, Placement::Chunk);
  }
}

void SceneBatcher::Place(int index, Placement where) {
  Placed& at = placed_[static_cast<std::size_t>(index)];
  at.placement = where;
  if (where == Placement::Loose) {
    at.slot = static_cast<int>(loose_.size());
    loose_.push_back(index);
  } else if (where == Placement::Chunk) {
    // The centre of the bounds decides, so a renderer belongs to one chunk even when its mesh
    // reaches into the next; chunk.bounds covers the overhang.
    at.chunk = ChunkKey(at.bounds.center);
    Chunk& chunk = chunks_[at.chunk];
    at.slot = static_cast<int>(chunk.members.size());
    chunk.members.push_back(index);
    MarkDirty(at.chunk, chunk);
  }
}

void SceneBatcher::Unplace(int index) {
  Placed& at = placed_[static_cast<std::size_t>(index)];
  std::vector<int>* list = nullptr;
  if (at.placement == Placement::Loose) {
    list = &loose_;
  } else if (at.placement == Placement::Chunk) {
    Chunk& chunk = chunks_[at.chunk];
    list = &chunk.members;
    MarkDirty(at.chunk, chunk);
  }
  if (list) {
    // The last index fills the gap and learns its new slot: taking 4 out of 4, 7, 9 leaves 9, 7
    // with 9 at slot 0. Removing the last one rewrites its own slot, which is then reset below.
    const int last = list->back();
    (*list)[static_cast<std::size_t>(at.slot)] = last;
    placed_[static_cast<std::size_t>(last)].slot = at.slot;
    list->pop_back();
  }
  at.placement = Placement::None;
  at.slot = -1;
}

void SceneBatcher::MarkDirty(std::int64_t key, Chunk& chunk) {
  if (chunk.dirty) return;
  chunk.dirty = true;
  dirtyChunks_.push_back(key);
}

// Unplace must run before the entries are reset, because it needs the placement and slot. The
// filter and transform are detached from an index that another renderer may soon take.
void SceneBatcher::Forget(MeshRenderer& renderer) {
  const int index = renderer.record_;
  if (index < 0 || static_cast<std::size_t>(index) >= records_.size()) return;
  Unplace(index);
  Record& rec = records_[static_cast<std::size_t>(index)];
  if (rec.filterWatched && rec.filter) rec.filter->watcher_ = nullptr;
  if (rec.transform && rec.transform->watchTag() == index) rec.transform->SetWatchTag(-1);
  records_[static_cast<std::size_t>(index)] = Record{};
  placed_[static_cast<std::size_t>(index)] = Placed{};
  freeRecords_.push_back(index);
  renderer.owner_ = nullptr;
  renderer.record_ = -1;
}

namespace {

constexpr int kFacings = static_cast<int>(Facing::Count);

// Vertices and triangles of one facing while a group is built.
struct FacingPart {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uv;
  std::vector<std::int32_t> indices;
  float plane = 0;
  bool any = false;
};

// Triangles whose corners lie on one line (a wall of no height) cover no pixel: dropped.
bool Degenerate(const Vector3& a, const Vector3& b, const Vector3& c) { return glm::cross(b - a, c - a) == Vector3(0); }

// Finds triangles lying flat across an axis, by exact comparison. Corners (0,2,0), (0,2,1),
// (1,2,0) share y = 2 and have the normal (0,1,0), so they are PosY with plane 2. A slanted
// triangle is Mixed and leaves plane untouched.
Facing Classify(const Vector3& a, const Vector3& b, const Vector3& c, float& plane) {
  const Vector3 n = glm::cross(b - a, c - a);
  for (int axis = 0; axis < 3; ++axis) {
    if (a[axis] != b[axis] || a[axis] != c[axis] || n[axis] == 0) continue;
    plane = a[axis];
    static constexpr Facing positive[3] = {Facing::PosX, Facing::PosY, Facing::PosZ};
    static constexpr Facing negative[3] = {Facing::NegX, Facing::NegY, Facing::NegZ};
    return n[axis] > 0 ? positive[axis] : negative[axis];
  }
  return Facing::Mixed;
}

struct FacedTriangle {
  Facing facing;
  float plane;
};
constexpr FacedTriangle kNoFacing{Facing::Count, 0};  // in no range: not drawn

bool IsPositive(Facing f) { return f == Facing::PosX || f == Facing::PosY || f == Facing::PosZ; }
int AxisOf(Facing f) {
  switch (f) {
    case Facing::PosX:
    case Facing::NegX: return 0;
    case Facing::PosY:
    case Facing::NegY: return 1;
    default: return 2;
  }
}

// The ranges of a batch that face an eye at `eye` (or along an orthographic direction).
std::uint8_t VisibleRanges(const BatchGeometry& g, const Vector3& eye, const Vector3& orthographicDirection) {
  constexpr float kSlack = 1e-3f;  // keep faces seen nearly edge-on
  std::uint8_t mask = 0;
  for (int i = 0; i < kFacings; ++i) {
    const FacingRange& r = g.ranges[i];
    if (r.indexCount == 0) continue;
    const auto f = static_cast<Facing>(i);
    bool visible = true;
    if (f != Facing::Mixed) {
      const int axis = AxisOf(f);
      if (orthographicDirection != Vector3(0)) {
        // Looking straight down, (0,-1,0), keeps PosY and drops NegY; the side walls, at 0, stay
        // within the slack.
        visible = IsPositive(f) ? orthographicDirection[axis] < kSlack : orthographicDirection[axis] > -kSlack;
      } else {
        // A ceiling facing down at plane 3 shows to an eye at y = 1.7 and not to one at 5.
        visible = IsPositive(f) ? eye[axis] > r.plane - kSlack : eye[axis] < r.plane + kSlack;
      }
    }
    if (visible) mask = static_cast<std::uint8_t>(mask | (1u << i));
  }
  return mask;
}

}  // namespace

// Builds the chunk's batches anew: members are grouped by equal material, their triangles sorted
// by facing in world space, and the facings of a group joined into one list. Groups get fresh ids
// and the old ones are released, so a backend copy of old geometry is not taken for the new.
void SceneBatcher::Rebuild(Chunk& chunk) {
  chunk.dirty = false;
  ++stats_.chunksRebuilt;
  ++stats_.totalRebuilds;
  for (Group& g : chunk.groups) released_.push_back(g.geometry.id);
  chunk.groups.clear();
  std::vector<std::vector<FacingPart>> parts;  // per group
  std::vector<std::int32_t> remap;
  std::vector<Vector3> world;
  std::vector<FacedTriangle> facings;  // per triangle of the current member
  bool first = true;
  for (int index : chunk.members) {
    const Record& rec = records_[static_cast<std::size_t>(index)];
    const Placed& at = placed_[static_cast<std::size_t>(index)];
    chunk.bounds = first ? at.bounds : Union(chunk.bounds, at.bounds);
    first = false;
    auto group = std::find_if(chunk.groups.begin(), chunk.groups.end(),
                              [&rec](const Group& g) { return SameMaterial(g.material, rec.material); });
    if (group == chunk.groups.end()) {
      chunk.groups.push_back(Group{rec.material, BatchGeometry{}, at.bounds});
      parts.emplace_back(kFacings);
      group = chunk.groups.end() - 1;
      group->geometry.id = nextGeometryId_++;
    } else {
      group->bounds = Union(group->bounds, at.bounds);
    }
    std::vector<FacingPart>& groupParts = parts[static_cast<std::size_t>(group - chunk.groups.begin())];

    // Only drawable renderers are placed, so the mesh is present and its indices were checked
    // against its vertices when the record was brought up to date.
    const Mesh& mesh = *rec.mesh;
    const std::size_t n = mesh.vertices().size();
    const bool identity = IsIdentity(at.model);
    // The inverse transpose keeps normals perpendicular to their surface when the scale is uneven:
    // under a scale of (2,1,1) the normal (1,1,0) becomes (0.5,1,0) before it is normalised below.
    const glm::mat3 normalMatrix = identity ? glm::mat3(1.0f) : glm::transpose(glm::inverse(glm::mat3(at.model)));
    const bool hasNormals = mesh.normals().size() == n, hasUV = mesh.uv().size() == n;
    world.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      world[i] = identity ? mesh.vertices()[i] : Vector3(at.model * Vector4(mesh.vertices()[i], 1));
    }
    const auto& tris = mesh.triangles();
    facings.clear();
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
      const Vector3 &a = world[static_cast<std::size_t>(tris[t])], &b = world[static_cast<std::size_t>(tris[t + 1])],
                    &c = world[static_cast<std::size_t>(tris[t + 2])];
      float plane = 0;
      facings.push_back(Degenerate(a, b, c) ? kNoFacing : FacedTriangle{Classify(a, b, c, plane), plane});
    }
    for (int f = 0; f < kFacings; ++f) {
      FacingPart& part = groupParts[static_cast<std::size_t>(f)];
      // Numbering starts afresh for each facing, since a corner shared by two facings is copied
      // into both. In an empty part, triangle 5, 6, 7 becomes 0, 1, 2, and a later one using 6
      // gets 1 again.
      remap.assign(n, -1);
      for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        const auto a = static_cast<std::size_t>(tris[t]), b = static_cast<std::size_t>(tris[t + 1]),
                   c = static_cast<std::size_t>(tris[t + 2]);
        const FacedTriangle& faced = facings[t / 3];
        if (faced.facing != static_cast<Facing>(f)) continue;
        const float plane = faced.plane;
        if (!part.any) {
          part.plane = plane;
          part.any = true;
        } else {
          // The range is drawn or left out as a whole, so it keeps the plane seen from the most
          // places: floors at y = 0 and y = 3 give 0, and an eye at 1 still gets the lower one.
          part.plane = IsPositive(static_cast<Facing>(f)) ? std::min(part.plane, plane) : std::max(part.plane, plane);
        }
        for (std::size_t v : {a, b, c}) {
          if (remap[v] < 0) {
            remap[v] = static_cast<std::int32_t>(part.positions.size());
            part.positions.push_back(world[v]);
            const Vector3 normal = hasNormals ? mesh.normals()[v] : Vector3(0, 1, 0);
            part.normals.push_back(identity ? normal : glm::normalize(normalMatrix * normal));
            part.uv.push_back(hasUV ? mesh.uv()[v] : Vector2(0));
          }
          part.indices.push_back(remap[v]);
        }
      }
    }
  }
  // One vertex and index list per group, the facings one after another.
  for (std::size_t gi = 0; gi < chunk.groups.size(); ++gi) {
    BatchGeometry& g = chunk.groups[gi].geometry;
    for (int f = 0; f < kFacings; ++f) {
      FacingPart& part = parts[gi][static_cast<std::size_t>(f)];
      // Taken before the positions are appended: with 4 vertices already in the batch, the part's
      // index 0 becomes 4. firstIndex counts indices, so facings of 6 and 12 indices start at 0
      // and 6.
      const auto base = static_cast<std::int32_t>(g.positions.size());
      g.ranges[f].firstIndex = static_cast<std::int32_t>(g.indices.size());
      g.ranges[f].indexCount = static_cast<std::int32_t>(part.indices.size());
      g.ranges[f].plane = part.plane;
      g.positions.insert(g.positions.end(), part.positions.begin(), part.positions.end());
      g.normals.insert(g.normals.end(), part.normals.begin(), part.normals.end());
      g.uv.insert(g.uv.end(), part.uv.begin(), part.uv.end());
      for (std::int32_t i : part.indices) g.indices.push_back(base + i);
    }
  }
}

std::vector<std::uint64_t> SceneBatcher::TakeReleased() {
  std::vector<std::uint64_t> out;
  out.swap(released_);
  return out;
}

namespace {

std::size_t TrianglesOf(const DrawItem& item) {
  std::size_t triangles = 0;
  if (item.batch) {
    for (int f = 0; f < kFacings; ++f) {
      if (item.visibleRanges & (1u << f)) triangles += static_cast<std::size_t>(item.batch->ranges[f].indexCount / 3);
    }
  } else if (item.mesh) {
    triangles = item.mesh->triangles().size() / 3;
  }
  return triangles;
}

}  // namespace

void SceneBatcher::AddItem(const MaterialState& material, const BatchGeometry* batch, std::uint8_t ranges,
                           const Mesh* mesh, const Matrix4& model, const Bounds& bounds, const Vector3& eye,
                           const Matrix4& clipFromWorld, FrameDescription& frame) {
  DrawItem item;
  item.batch = batch;
  item.visibleRanges = ranges;
  item.mesh = mesh;
  item.model = model;
  item.shader = material.shader ? material.shader->kind() : ShaderKind::Diffuse;
  // The item only borrows the texture, as it does batch and mesh: the records and groups hold
  // them, so a frame must be used before the next Sync.
  item.texture = material.texture.get();
  item.color = material.color;
  item.distance = glm::length(bounds.center - eye);
  item.interior = material.interior;
  item.decal = material.shader && material.shader->transparent() && !material.shader->seeThrough();
  const bool transparent = material.shader && material.shader->transparent();
  if (transparent || item.interior) item.screenRect = ScreenRectOf(bounds, clipFromWorld);
  (transparent ? frame.transparent : frame.opaque).push_back(item);
  ++stats_.drawItems;
  stats_.trianglesDrawn += TrianglesOf(item);
}

// An inside face is hidden by the closed geometry round it except where something see-through
// lies in front: only there can it show, so it is drawn only inside the rectangle that holds
// every see-through item, and not at all when there is none.
void SceneBatcher::KeepInteriorWhereSeen(FrameDescription& frame) {
  // The see-through area is gathered from the whole frame before anything is dropped, since a
  // window collected last may uncover an inside face collected first. Decals do not count: their
  // shader is transparent but not see-through.
  ScreenRect seeThrough;
  bool anyInterior = false;
  for (const DrawItem& item : frame.opaque) anyInterior = anyInterior || item.interior;
  for (const DrawItem& item : frame.transparent) {
    if (item.interior) {
      anyInterior = true;
    } else if (!item.decal) {
      seeThrough.Add(item.screenRect);
    }
  }
  if (!anyInterior) return;
  auto leaveOut = [&](DrawItem& item) {
    if (!item.interior) return false;
    if (item.screenRect.Overlaps(seeThrough)) {
      item.scissored = true;
      // From here the rectangle is the area to draw in and no longer the item's own extent.
      item.screenRect = seeThrough;
      return false;
    }
    ++stats_.interiorLeftOut;
    --stats_.drawItems;
    stats_.trianglesDrawn -= TrianglesOf(item);
    return true;
  };
  std::erase_if(frame.opaque, leaveOut);
  std::erase_if(frame.transparent, leaveOut);
}

// A chunk or loose renderer must lie within maxDistance of the eye and touch the view to be drawn.
// A zero orthographicDirection means perspective.
void SceneBatcher::Collect(const Matrix4& clipFromWorld, const Vector3& eye, float maxDistance, FrameDescription& frame,
                           const Vector3& orthographicDirection, bool seesInterior) {
  stats_.culledChunks = 0;
  stats_.drawItems = 0;
  stats_.trianglesDrawn = 0;
  stats_.interiorLeftOut = 0;
  const Frustum frustum(clipFromWorld);
  for (const auto& [key, chunk] : chunks_) {
    if (chunk.groups.empty()) continue;
    if (DistanceToBox(eye, chunk.bounds) > maxDistance || !frustum.Intersects(chunk.bounds)) {
      ++stats_.culledChunks;
      continue;
    }
    for (const Group& g : chunk.groups) {
      if (!frustum.Intersects(g.bounds)) continue;
      const std::uint8_t ranges = VisibleRanges(g.geometry, eye, orthographicDirection);
      // Positions in a batch are already in world space, hence the identity matrix.
      if (ranges) AddItem(g.material, &g.geometry, ranges, nullptr, Matrix4(1.0f), g.bounds, eye, clipFromWorld, frame);
    }
  }
  for (int index : loose_) {
    const Record& rec = records_[static_cast<std::size_t>(index)];
    const Placed& at = placed_[static_cast<std::size_t>(index)];
    if (DistanceToBox(eye, at.bounds) > maxDistance || !frustum.Intersects(at.bounds)) continue;
    // Loose meshes are not split by facing, so the mask has all bits set and the mesh brings its
    // own matrix.
    AddItem(rec.material, nullptr, 0xff, rec.mesh.get(), at.model, at.bounds, eye, clipFromWorld, frame);
  }
  if (!seesInterior) KeepInteriorWhereSeen(frame);
  // Opaque from near to far, so hidden pixels fail the depth test before shading; transparent
  // from far to near.
  std::sort(frame.opaque.begin(), frame.opaque.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
  // Stable, so transparent items at equal distance keep the order in which they were collected.
  std::stable_sort(frame.transparent.begin(), frame.transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

}  // namespace engine
