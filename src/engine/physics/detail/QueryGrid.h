#pragma once

// Physics-internal: where casts look for static colliders. A level is thousands of small static
// sides on a unit grid; a cast walks the grid columns (x, z) it crosses and tests only what
// stands there, nearest columns first, instead of walking Bullet's broadphase tree.

#include <LinearMath/btVector3.h>

#include <cstdint>
#include <vector>

namespace engine::physics_detail {

struct ColliderState;

class QueryGrid {
 public:
  // Anything wider than this many columns along x or z is not gridded (the caller tests it
  // separately).
  static constexpr int kMaxSpan = 8;
  // The grid is a dense array of columns over the area used; it does not grow beyond this many.
  static constexpr std::int64_t kMaxColumns = 1 << 18;

  struct Item {
    btVector3 low;
    btVector3 high;
    ColliderState* state;
  };
  struct Cells {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // empty when x1 < x0
    bool empty() const { return x1 < x0; }
  };

  static Cells CellsOf(const btVector3& low, const btVector3& high);
  static bool Fits(const Cells& cells) { return cells.x1 - cells.x0 < kMaxSpan && cells.z1 - cells.z0 < kMaxSpan; }

  // False when the cells lie too far from the rest to be gridded.
  bool Insert(ColliderState* state, const btVector3& low, const btVector3& high, const Cells& cells);
  void Remove(ColliderState* state, const Cells& cells);

  // Calls visit(item) for the items of every column the segment from + delta * t, t in [0, 1],
  // crosses, column by column from `from` on. After each column it calls done(tLeft), where tLeft is
  // where the segment leaves that column; a true answer ends the walk.
  template <class Visit, class Done>
  void WalkSegment(const btVector3& from, const btVector3& delta, Visit&& visit, Done&& done) const;

  // Calls visit(item) for the items of every column under the box [low, high].
  template <class Visit>
  void WalkBox(const btVector3& low, const btVector3& high, Visit&& visit) const;

  bool empty() const { return count_ == 0; }

 private:
  const std::vector<Item>* Column(int x, int z) const {
    const int cx = x - x0_;
    const int cz = z - z0_;
    if (cx < 0 || cz < 0 || cx >= width_ || cz >= depth_) return nullptr;
    return &columns_[static_cast<std::size_t>(cx) * static_cast<std::size_t>(depth_) + static_cast<std::size_t>(cz)];
  }
  std::vector<Item>* Column(int x, int z) {
    return const_cast<std::vector<Item>*>(static_cast<const QueryGrid*>(this)->Column(x, z));
  }
  bool Cover(const Cells& cells);
  bool ClipToBounds(const btVector3& from, const btVector3& delta, float& t0, float& t1) const;

  std::vector<std::vector<Item>> columns_;  // width_ x depth_, column (x0_, z0_) first
  int x0_ = 0;
  int z0_ = 0;
  int width_ = 0;
  int depth_ = 0;
  std::size_t count_ = 0;
  // Grows only: the union of every box ever inserted, to keep walks inside the level.
  btVector3 low_{0, 0, 0};
  btVector3 high_{0, 0, 0};
  bool hasBounds_ = false;
};

inline int ColumnOf(float coordinate) {
  // Tile (x, z) spans x - 0.5 .. x + 0.5: columns line up with tiles.
  const float c = coordinate + 0.5f;
  const float clamped = c < -1e9f ? -1e9f : (c > 1e9f ? 1e9f : c);
  int i = static_cast<int>(clamped);
  if (static_cast<float>(i) > clamped) --i;
  return i;
}

template <class Visit, class Done>
void QueryGrid::WalkSegment(const btVector3& from, const btVector3& delta, Visit&& visit, Done&& done) const {
  float t0 = 0;
  float t1 = 1;
  if (count_ == 0 || !ClipToBounds(from, delta, t0, t1)) return;
  const float dx = delta.x();
  const float dz = delta.z();
  const float startX = from.x() + dx * t0;
  const float startZ = from.z() + dz * t0;
  int ix = ColumnOf(startX);
  int iz = ColumnOf(startZ);
  const int stepX = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
  const int stepZ = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
  constexpr float kNever = 3.0e38f;
  const float deltaX = stepX != 0 ? 1.0f / (dx < 0 ? -dx : dx) : kNever;
  const float deltaZ = stepZ != 0 ? 1.0f / (dz < 0 ? -dz : dz) : kNever;
  float nextX = stepX > 0 ? (static_cast<float>(ix) + 0.5f - from.x()) / dx
                          : (stepX < 0 ? (static_cast<float>(ix) - 0.5f - from.x()) / dx : kNever);
  float nextZ = stepZ > 0 ? (static_cast<float>(iz) + 0.5f - from.z()) / dz
                          : (stepZ < 0 ? (static_cast<float>(iz) - 0.5f - from.z()) / dz : kNever);
  // A walk crosses at most this many columns inside the bounds.
  const int limit = ColumnOf(high_.x()) - ColumnOf(low_.x()) + ColumnOf(high_.z()) - ColumnOf(low_.z()) + 4;
  for (int n = 0; n < limit; ++n) {
    if (const std::vector<Item>* column = Column(ix, iz)) {
      for (const Item& item : *column) visit(item);
    }
    const float leave = nextX < nextZ ? nextX : nextZ;
    if (done(leave < t1 ? leave : t1) || leave >= t1) return;
    if (nextX < nextZ) {
      ix += stepX;
      nextX += deltaX;
    } else {
      iz += stepZ;
      nextZ += deltaZ;
    }
  }
}

template <class Visit>
void QueryGrid::WalkBox(const btVector3& low, const btVector3& high, Visit&& visit) const {
  if (count_ == 0 || !hasBounds_) return;
  btVector3 lo = low;
  btVector3 hi = high;
  lo.setMax(low_);
  hi.setMin(high_);
  if (lo.x() > hi.x() || lo.z() > hi.z()) return;
  const Cells cells = CellsOf(lo, hi);
  for (int x = cells.x0; x <= cells.x1; ++x) {
    for (int z = cells.z0; z <= cells.z1; ++z) {
      if (const std::vector<Item>* column = Column(x, z)) {
        for (const Item& item : *column) visit(item);
      }
    }
  }
}

}  // namespace engine::physics_detail
