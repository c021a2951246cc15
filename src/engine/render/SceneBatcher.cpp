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

std::int64_t ChunkKey(const Vector3& p) {
  const auto cx = static_cast<std::int64_t>(std::floor(p.x / SceneBatcher::kChunkSize));
  const auto cz = static_cast<std::int64_t>(std::floor(p.z / SceneBatcher::kChunkSize));
  return (cx << 32) ^ (cz & 0xffffffff);
}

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

Bounds Transformed(const Bounds& local, const Matrix4& m) {
  Bounds b;
  b.center = Vector3(m * Vector4(local.center, 1));
  const glm::mat3 a(m);
  for (int i = 0; i < 3; ++i) {
    b.extents[i] = std::abs(a[0][i]) * local.extents.x + std::abs(a[1][i]) * local.extents.y +
                   std::abs(a[2][i]) * local.extents.z;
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
  for (Record& r : records_) {
    if (r.renderer) r.renderer->owner_ = nullptr;
  }
}

bool SceneBatcher::SameMaterial(const MaterialState& a, const MaterialState& b) {
  return a.shader == b.shader && a.texture == b.texture && a.color == b.color;
}

void SceneBatcher::Sync() {
  ++frame_;
  stats_.chunksRebuilt = 0;
  const bool activationChanged = world_.activationVersion() != lastActivation_;
  lastActivation_ = world_.activationVersion();

  for (MeshRenderer* r : MeshRenderer::All()) {
    if (r->owner_ == this) {
      Update(r->record_, activationChanged);
    } else if (!r->owner_ && &r->gameObject().world() == &world_) {
      Adopt(*r);
    }
  }
  // Renderers that have kept still long enough join their chunk's batch again.
  for (std::size_t i = 0; i < loose_.size();) {
    const int index = loose_[i];
    if (frame_ - records_[static_cast<std::size_t>(index)].lastChange >= kSettleFrames) {
      Unplace(index);
      Place(index, Placement::Chunk);
    } else {
      ++i;
    }
  }
  for (std::int64_t key : dirtyChunks_) {
    auto it = chunks_.find(key);
    if (it == chunks_.end() || !it->second.dirty) continue;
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

void SceneBatcher::Adopt(MeshRenderer& renderer) {
  int index;
  if (!freeRecords_.empty()) {
    index = freeRecords_.back();
    freeRecords_.pop_back();
  } else {
    index = static_cast<int>(records_.size());
    records_.emplace_back();
  }
  Record& rec = records_[static_cast<std::size_t>(index)];
  rec = Record{};
  rec.renderer = &renderer;
  rec.active = renderer.gameObject().activeInHierarchy();
  renderer.owner_ = this;
  renderer.record_ = index;
  Update(index, true);
  // A renderer that shows up is placed as it is, not treated as a change.
  if (rec.placement == Placement::Loose) {
    Unplace(index);
    Place(index, Placement::Chunk);
  }
}

void SceneBatcher::Update(int index, bool activationChanged) {
  Record& rec = records_[static_cast<std::size_t>(index)];
  MeshRenderer& r = *rec.renderer;
  GameObject& object = r.gameObject();
  if (!rec.filter) {
    if (auto* f = r.GetComponent<MeshFilter>()) rec.filter = f;
  }
  MeshFilter* filter = rec.filter.get();
  Mesh* mesh = filter ? filter->mesh.get() : nullptr;
  const bool geometryChanged = mesh != rec.mesh.get() || (mesh && mesh->version() != rec.meshVersion);
  const std::uint64_t transformVersion = object.transform().version();
  const bool moved = transformVersion != rec.transformVersion;
  const Material& m = r.material();
  const bool materialChanged =
      m.shader() != rec.material.shader || m.mainTexture != rec.material.texture || m.color != rec.material.color;
  const bool active = activationChanged ? object.activeInHierarchy() : rec.active;
  const bool enabled = r.enabled;
  if (!geometryChanged && !moved && !materialChanged && active == rec.active && enabled == rec.enabled &&
      rec.placedOnce) {
    return;
  }

  Unplace(index);
  if (geometryChanged) {
    rec.mesh = filter ? filter->mesh : nullptr;
    rec.meshVersion = mesh ? mesh->version() : 0;
    rec.localBounds = mesh ? LocalBounds(*mesh) : Bounds{};
    rec.meshValid = mesh && IndicesValid(*mesh);
    if (mesh && !rec.meshValid) {
      Log::Warning("mesh of \"" + object.name() + "\" has triangles past its vertices; not drawn");
    }
  }
  if (moved || geometryChanged) {
    rec.transformVersion = transformVersion;
    rec.model = object.transform().localToWorldMatrix();
    rec.bounds = Transformed(rec.localBounds, rec.model);
  }
  if (materialChanged) rec.material = MaterialState{m.shader(), m.mainTexture, m.color};
  rec.active = active;
  rec.enabled = enabled;

  const bool drawable = active && enabled && rec.meshValid && !rec.mesh->triangles().empty();
  if (!drawable) return;
  const bool keepsChanging = rec.placedOnce && (moved || materialChanged || geometryChanged);
  rec.placedOnce = true;
  if (keepsChanging) {
    rec.lastChange = frame_;
    Place(index, Placement::Loose);
  } else {
    Place(index, Placement::Chunk);
  }
}

void SceneBatcher::Place(int index, Placement where) {
  Record& rec = records_[static_cast<std::size_t>(index)];
  rec.placement = where;
  if (where == Placement::Loose) {
    rec.slot = static_cast<int>(loose_.size());
    loose_.push_back(index);
  } else if (where == Placement::Chunk) {
    rec.chunk = ChunkKey(rec.bounds.center);
    Chunk& chunk = chunks_[rec.chunk];
    rec.slot = static_cast<int>(chunk.members.size());
    chunk.members.push_back(index);
    MarkDirty(rec.chunk, chunk);
  }
}

void SceneBatcher::Unplace(int index) {
  Record& rec = records_[static_cast<std::size_t>(index)];
  std::vector<int>* list = nullptr;
  if (rec.placement == Placement::Loose) {
    list = &loose_;
  } else if (rec.placement == Placement::Chunk) {
    Chunk& chunk = chunks_[rec.chunk];
    list = &chunk.members;
    MarkDirty(rec.chunk, chunk);
  }
  if (list) {
    const int last = list->back();
    (*list)[static_cast<std::size_t>(rec.slot)] = last;
    records_[static_cast<std::size_t>(last)].slot = rec.slot;
    list->pop_back();
  }
  rec.placement = Placement::None;
  rec.slot = -1;
}

void SceneBatcher::MarkDirty(std::int64_t key, Chunk& chunk) {
  if (chunk.dirty) return;
  chunk.dirty = true;
  dirtyChunks_.push_back(key);
}

void SceneBatcher::Forget(MeshRenderer& renderer) {
  const int index = renderer.record_;
  if (index < 0 || static_cast<std::size_t>(index) >= records_.size()) return;
  Unplace(index);
  records_[static_cast<std::size_t>(index)] = Record{};
  freeRecords_.push_back(index);
  renderer.owner_ = nullptr;
  renderer.record_ = -1;
}

void SceneBatcher::Rebuild(Chunk& chunk) {
  chunk.dirty = false;
  ++stats_.chunksRebuilt;
  ++stats_.totalRebuilds;
  for (Group& g : chunk.groups) released_.push_back(g.geometry.id);
  chunk.groups.clear();
  bool first = true;
  for (int index : chunk.members) {
    const Record& rec = records_[static_cast<std::size_t>(index)];
    chunk.bounds = first ? rec.bounds : Union(chunk.bounds, rec.bounds);
    first = false;
    auto group = std::find_if(chunk.groups.begin(), chunk.groups.end(),
                              [&rec](const Group& g) { return SameMaterial(g.material, rec.material); });
    if (group == chunk.groups.end()) {
      chunk.groups.push_back(Group{rec.material, BatchGeometry{}, rec.bounds});
      group = chunk.groups.end() - 1;
      group->geometry.id = nextGeometryId_++;
    } else {
      group->bounds = Union(group->bounds, rec.bounds);
    }
    BatchGeometry& g = group->geometry;
    const Mesh& mesh = *rec.mesh;
    const auto base = static_cast<std::int32_t>(g.positions.size());
    const std::size_t n = mesh.vertices().size();
    const bool identity = IsIdentity(rec.model);
    const glm::mat3 normalMatrix = identity ? glm::mat3(1.0f) : glm::transpose(glm::inverse(glm::mat3(rec.model)));
    const bool hasNormals = mesh.normals().size() == n, hasUV = mesh.uv().size() == n;
    for (std::size_t i = 0; i < n; ++i) {
      const Vector3& v = mesh.vertices()[i];
      g.positions.push_back(identity ? v : Vector3(rec.model * Vector4(v, 1)));
      const Vector3 normal = hasNormals ? mesh.normals()[i] : Vector3(0, 1, 0);
      g.normals.push_back(identity ? normal : glm::normalize(normalMatrix * normal));
      g.uv.push_back(hasUV ? mesh.uv()[i] : Vector2(0));
    }
    for (std::int32_t t : mesh.triangles()) g.indices.push_back(base + t);
  }
}

std::vector<std::uint64_t> SceneBatcher::TakeReleased() {
  std::vector<std::uint64_t> out;
  out.swap(released_);
  return out;
}

void SceneBatcher::AddItem(const MaterialState& material, const BatchGeometry* batch, const Mesh* mesh,
                           const Matrix4& model, const Bounds& bounds, const Vector3& eye,
                           FrameDescription& frame) {
  DrawItem item;
  item.batch = batch;
  item.mesh = mesh;
  item.model = model;
  item.shader = material.shader ? material.shader->kind() : ShaderKind::Diffuse;
  item.texture = material.texture.get();
  item.color = material.color;
  item.distance = glm::length(bounds.center - eye);
  const bool transparent = material.shader && material.shader->transparent();
  (transparent ? frame.transparent : frame.opaque).push_back(item);
  ++stats_.drawItems;
}

void SceneBatcher::Collect(const Matrix4& clipFromWorld, const Vector3& eye, float maxDistance,
                           FrameDescription& frame) {
  stats_.culledChunks = 0;
  stats_.drawItems = 0;
  const Frustum frustum(clipFromWorld);
  for (const auto& [key, chunk] : chunks_) {
    if (chunk.groups.empty()) continue;
    if (DistanceToBox(eye, chunk.bounds) > maxDistance || !frustum.Intersects(chunk.bounds)) {
      ++stats_.culledChunks;
      continue;
    }
    for (const Group& g : chunk.groups) {
      if (frustum.Intersects(g.bounds)) {
        AddItem(g.material, &g.geometry, nullptr, Matrix4(1.0f), g.bounds, eye, frame);
      }
    }
  }
  for (int index : loose_) {
    const Record& rec = records_[static_cast<std::size_t>(index)];
    if (DistanceToBox(eye, rec.bounds) > maxDistance || !frustum.Intersects(rec.bounds)) continue;
    AddItem(rec.material, nullptr, rec.mesh.get(), rec.model, rec.bounds, eye, frame);
  }
  // Opaque by texture to save state changes; transparent from far to near.
  std::sort(frame.opaque.begin(), frame.opaque.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.texture < b.texture; });
  std::stable_sort(frame.transparent.begin(), frame.transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

}  // namespace engine
